// What follows a value change beyond its own control: controls that show only in one oscillator mode or instead
// of their rate partner, the dimmed matrix columns, and the captions above the previews and the filter curve.
// (The previews themselves are the mirror's: it follows the edit buffer.)

import { MATRIX_CELLS, MATRIX_COLUMNS } from '../params/mod-matrix';
import { soundParam } from '../params/param-index';
import { valueText } from '../params/param-def';
import { VISIBILITY_TRIGGERS, dependentVisibility } from '../params/visibility';
import type { Image } from '../preset';
import { caption, captionIds, matrixColumnCells } from './cards';
import { allControls, control } from './controls';

export function applyVisibility(buffer: Image): void {
  const { hidden, inactiveColumns } = dependentVisibility((id) => buffer[id] ?? 0);
  for (const ctl of allControls()) ctl.setHidden(hidden.has(ctl.def.id));
  MATRIX_COLUMNS.forEach((_, n) => {
    const inactive = inactiveColumns.has(n);
    for (const cell of matrixColumnCells(n)) cell.classList.toggle('inactive', inactive);
    for (const row of MATRIX_CELLS) {
      const def = row[n];
      if (def) control(def.id)?.setDisabled(inactive);
    }
  });
}

function showCaption(id: number, buffer: Image | null): void {
  const cap = caption(id);
  const def = soundParam(id);
  if (!cap || !def) return;
  const text = buffer === null ? '' : valueText(def, buffer[id] ?? 0);
  if (cap.textContent !== text) cap.textContent = text;
}

export function showCaptions(buffer: Image | null): void {
  for (const id of captionIds()) showCaption(id, buffer);
}

// After the value of `id` changed (on screen, on the pedal, by an undo), with the edit buffer holding it.
export function followChange(id: number, buffer: Image | null): void {
  if (buffer !== null && VISIBILITY_TRIGGERS.has(id)) applyVisibility(buffer);
  if (caption(id)) showCaption(id, buffer);
}
