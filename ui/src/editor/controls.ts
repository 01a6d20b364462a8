// Every sound control by parameter id. A control shows its value, text and tooltip; the user's changes go to the
// one handler the editor sets, and changes from outside come in through `show`.

import type { Scope } from '../common/scope';
import { ICON_CANVAS_WIDTH, ICON_HEIGHT } from '../monitors';
import { type ParamDef, encoderColor, valueText } from '../params/param-def';
import { controlKind } from './card-layout';
import { type KnobSize, createKnobFace } from './knob';
import { createPillFace } from './pill';
import { type SoundControl, buildCell, flashCell, tooltipText } from './sound-control';

// The PLAY cell's picture of the play mode. The mirror draws it and marks it `data-drawn`; until then the
// cell shows the mode's text.
export const PLAY_ICON_ID = 'play-mode-icon';

const registry = new Map<number, SoundControl>();

let userChange: (id: number, value: number) => void = () => undefined;

export function onUserChange(handler: (id: number, value: number) => void): void {
  userChange = handler;
}

export function control(id: number): SoundControl | undefined {
  return registry.get(id);
}

export function allControls(): IterableIterator<SoundControl> {
  return registry.values();
}

function playIcon(): HTMLCanvasElement {
  const icon = document.createElement('canvas');
  icon.id = PLAY_ICON_ID;
  icon.className = 'play-icon';
  icon.width = ICON_CANVAS_WIDTH;
  icon.height = ICON_HEIGHT;
  return icon;
}

export function createControl(def: ParamDef, inMatrix: boolean, scope: Scope): SoundControl {
  const kind = controlKind(def, inMatrix);
  let value = 0;
  let disabled = false;
  let hidden = false;
  const io = {
    value: () => value,
    change: (next: number) => {
      if (disabled) return;
      value = next;
      refresh();
      userChange(def.id, next);
    },
  };
  const size: KnobSize = inMatrix ? 'matrix' : 'card';
  const face = kind === 'pill' ? createPillFace(def, io, scope) : createKnobFace(def, size, encoderColor(def.enc), io, scope);
  const icon = def.valueIcon === 'play-mode';
  // A pill shows both its choices: a value line would say the current one twice.
  const pill = kind === 'pill';
  const parts = buildCell(def, face.element, { label: !inMatrix, valueText: !pill && (icon || !def.hideValue), labelAbove: pill });
  const { cell, valueText: text } = parts;
  cell.classList.add(`kind-${kind}`, inMatrix ? 'in-matrix' : 'on-card');
  if (icon) {
    cell.insertBefore(playIcon(), text);
    text?.classList.add('icon-fallback');
  }

  function refresh(): void {
    face.draw(value);
    if (text) {
      const shown = valueText(def, value);
      if (text.textContent !== shown) {
        text.textContent = shown;
        text.classList.toggle('long', shown.length > 9);
      }
    }
    cell.title = tooltipText(def, value, kind);
  }

  const apply = (): void => {
    face.setDisabled(disabled || hidden);
    cell.classList.toggle('disabled', disabled);
    cell.hidden = hidden;
  };

  const ctl: SoundControl = {
    def,
    kind,
    cell,
    value: () => value,
    show(next, highlight) {
      const changed = next !== value;
      value = next;
      if (changed || highlight) refresh();
      if (highlight) flashCell(cell, face.element);
    },
    setHidden(off) {
      if (off === hidden) return;
      hidden = off;
      apply();
    },
    setDisabled(off) {
      if (off === disabled) return;
      disabled = off;
      apply();
    },
  };
  refresh();
  registry.set(def.id, ctl);
  return ctl;
}
