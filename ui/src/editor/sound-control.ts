// One sound parameter on screen: its cell (the control, the label under it, the value text), the tooltip, and
// the value it shows. A knob or a pill fills in the control itself.

import { type ParamDef, encoderColor } from '../params/param-def';
import { t } from '../strings';
import { type ControlKind } from './card-layout';
import { cellTooltip } from './cell-tooltip';

export const HIGHLIGHT_MS = 800;

export interface SoundControl {
  readonly def: ParamDef;
  readonly kind: ControlKind;
  readonly cell: HTMLElement;
  readonly value: () => number;
  // From outside (the edit buffer, the pedal, an undo): the control shows the value, highlighted when asked.
  readonly show: (value: number, highlight: boolean) => void;
  // Hidden controls are disabled too; a disabled one ignores every input.
  readonly setHidden: (hidden: boolean) => void;
  readonly setDisabled: (disabled: boolean) => void;
}

// The face of a control kind: draws the value and reports the user's changes.
export interface ControlFace {
  readonly element: HTMLElement;
  readonly draw: (value: number) => void;
  readonly setDisabled: (disabled: boolean) => void;
}

export interface CellParts {
  readonly cell: HTMLElement;
  readonly valueText: HTMLElement | null;
}

// The cell around a face: accent colour, label (under a knob, above a pill), value text (unless the parameter
// hides it).
export function buildCell(
  def: ParamDef,
  face: HTMLElement,
  opts: { label: boolean; valueText: boolean; labelAbove?: boolean },
): CellParts {
  const cell = document.createElement('div');
  cell.className = 'cell';
  cell.dataset.id = String(def.id);
  cell.style.setProperty('--acc', encoderColor(def.enc));
  if (def.center !== undefined) cell.classList.add('bipolar');
  if (def.enums !== undefined && def.hideValue !== true) cell.classList.add('enum');
  cell.append(face);
  if (opts.label) {
    const label = document.createElement('span');
    label.className = 'cell-label';
    label.textContent = def.label;
    if (opts.labelAbove === true) cell.prepend(label);
    else cell.append(label);
  }
  let valueText: HTMLElement | null = null;
  if (opts.valueText) {
    valueText = document.createElement('span');
    valueText.className = 'cell-value';
    cell.append(valueText);
  }
  return { cell, valueText };
}

export function tooltipText(def: ParamDef, value: number, kind: ControlKind): string {
  const tip = cellTooltip(def, value, kind);
  const first = t(tip.titleKey, { label: tip.label }) + (tip.centerSuffix ? t('edit.knob.center_suffix') : '');
  return `${first}\n${t('edit.value_line', { v: tip.value })}${tip.extras}`;
}

// A change made on the pedal: the control glows in its accent colour for a moment.
export function flashCell(cell: HTMLElement, face: HTMLElement): void {
  const accent = cell.style.getPropertyValue('--acc');
  face.animate([{ filter: `drop-shadow(0 0 5px ${accent}) brightness(1.4)` }, { filter: 'none' }], {
    duration: HIGHLIGHT_MS,
    easing: 'ease-out',
  });
  cell.querySelector('.cell-value')?.animate([{ color: accent }, { color: 'inherit' }], { duration: HIGHLIGHT_MS, easing: 'ease-out' });
  // Counted, so a look at the page can tell a highlight happened after the animation is over.
  cell.dataset.flashes = String(Number(cell.dataset.flashes ?? 0) + 1);
}
