// The pill switch of a two-item parameter: a click (or Space, Enter) toggles between its two values; it shows the
// current value's text and is lit in its accent colour on the second one.

import type { Scope } from '../common/scope';
import { type ParamDef, valueText } from '../params/param-def';
import type { ControlFace } from './sound-control';

export interface PillIo {
  readonly value: () => number;
  readonly change: (value: number) => void;
}

export function createPillFace(def: ParamDef, io: PillIo, scope: Scope): ControlFace {
  const button = document.createElement('button');
  button.type = 'button';
  button.className = 'pill';
  button.setAttribute('role', 'switch');
  button.setAttribute('aria-label', def.fullLabel ?? def.label);
  scope.listen(button, 'click', () => {
    io.change(io.value() === 0 ? 1 : 0);
  });
  return {
    element: button,
    draw(value) {
      const text = valueText(def, value);
      if (button.textContent !== text) button.textContent = text;
      button.setAttribute('aria-checked', String(value !== 0));
    },
    setDisabled(off) {
      button.disabled = off;
    },
  };
}
