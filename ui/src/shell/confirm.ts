// The confirmation dialog: a message, an OK label and the action that OK runs.

import { byId } from '../dom';
import { errorText } from '../error-text';
import { holdBackground } from './background';
import { reportFailure } from './status-line';

type Action = () => void | Promise<void>;

let pending: Action | null = null;
let release: (() => void) | null = null;
let returnFocus: HTMLElement | null = null;

const modal = (): HTMLDivElement => byId('confirm-modal', HTMLDivElement);

export function isConfirmOpen(): boolean {
  return !modal().hidden;
}

export function openConfirm(message: string, okLabel: string, action: Action): void {
  byId('confirm-msg', HTMLParagraphElement).textContent = message;
  const ok = byId('confirm-ok', HTMLButtonElement);
  ok.textContent = okLabel;
  pending = action;
  if (modal().hidden) {
    returnFocus = document.activeElement instanceof HTMLElement ? document.activeElement : null;
    modal().hidden = false;
    release = holdBackground();
  }
  ok.focus();
}

// Closes without running anything.
export function closeConfirm(): void {
  pending = null;
  if (modal().hidden) return;
  modal().hidden = true;
  release?.();
  release = null;
  returnFocus?.focus();
  returnFocus = null;
}

export function wireConfirm(): void {
  byId('confirm-ok', HTMLButtonElement).addEventListener('click', () => {
    const action = pending;
    closeConfirm();
    if (action === null) return;
    void (async () => {
      try {
        await action();
      } catch (e) {
        reportFailure(`action failed: ${errorText(e)}`);
      }
    })();
  });
  byId('confirm-cancel', HTMLButtonElement).addEventListener('click', closeConfirm);
  modal().addEventListener('click', (ev) => {
    if (ev.target === ev.currentTarget) closeConfirm();
  });
}
