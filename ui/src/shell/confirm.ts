// The confirmation dialog: a message, an OK label and the action that OK runs, and optionally a second way on
// (its own label and action) between Cancel and OK.

import type { Scope } from '../common/scope';
import { frame } from './frame';
import { byId } from '../dom';
import { errorText } from '../error-text';
import { holdBackground } from './background';
import { reportFailure } from './status-line';

type Action = () => void | Promise<void>;

export interface ConfirmChoice {
  readonly label: string;
  readonly action: Action;
}

let pending: Action | null = null;
let pendingAlt: Action | null = null;
// While the dialog is open: it holds the page under it.
let open: Scope | null = null;
let returnFocus: HTMLElement | null = null;

const modal = (): HTMLDivElement => byId('confirm-modal', HTMLDivElement);

export function isConfirmOpen(): boolean {
  return !modal().hidden;
}

export function openConfirm(message: string, okLabel: string, action: Action, alt: ConfirmChoice | null = null): void {
  byId('confirm-msg', HTMLParagraphElement).textContent = message;
  const ok = byId('confirm-ok', HTMLButtonElement);
  ok.textContent = okLabel;
  pending = action;
  const altButton = byId('confirm-alt', HTMLButtonElement);
  altButton.hidden = alt === null;
  altButton.textContent = alt?.label ?? '';
  pendingAlt = alt?.action ?? null;
  if (modal().hidden) {
    returnFocus = document.activeElement instanceof HTMLElement ? document.activeElement : null;
    modal().hidden = false;
    open = frame.child();
    open.add(holdBackground());
  }
  ok.focus();
}

// Closes without running anything.
export function closeConfirm(): void {
  pending = null;
  pendingAlt = null;
  if (modal().hidden) return;
  modal().hidden = true;
  open?.dispose();
  open = null;
  returnFocus?.focus();
  returnFocus = null;
}

function runChosen(action: Action | null): void {
  closeConfirm();
  if (action === null) return;
  void (async () => {
    try {
      await action();
    } catch (e) {
      reportFailure(`action failed: ${errorText(e)}`);
    }
  })();
}

export function wireConfirm(): void {
  frame.listen(byId('confirm-ok', HTMLButtonElement), 'click', () => {
    runChosen(pending);
  });
  frame.listen(byId('confirm-alt', HTMLButtonElement), 'click', () => {
    runChosen(pendingAlt);
  });
  frame.listen(byId('confirm-cancel', HTMLButtonElement), 'click', closeConfirm);
  frame.listen(modal(), 'click', (ev) => {
    if (ev.target === ev.currentTarget) closeConfirm();
  });
}
