// The pill switch of a two-item parameter: both choices side by side ("SOFT | HARD"), the current one filled in
// its accent colour; a click (or Space, Enter) toggles between them. Showing both is what keeps it from reading
// as a button named after its value that is off.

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
  const choices = [0, 1].map((v) => {
    const choice = document.createElement('span');
    choice.className = 'pill-choice';
    choice.textContent = valueText(def, v);
    return choice;
  });
  button.append(...choices);
  scope.listen(button, 'click', () => {
    io.change(io.value() === 0 ? 1 : 0);
  });
  return {
    element: button,
    draw(value) {
      choices.forEach((choice, v) => choice.classList.toggle('current', v === (value === 0 ? 0 : 1)));
      button.setAttribute('aria-checked', String(value !== 0));
      button.setAttribute('aria-valuetext', valueText(def, value));
    },
    setDisabled(off) {
      button.disabled = off;
    },
  };
}
