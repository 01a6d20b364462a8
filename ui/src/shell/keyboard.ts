// Escape, the undo and redo keys, and the menu's Undo and Redo.

import { frame } from './frame';
import { byId } from '../dom';
import { listen } from '../ipc';
import { ui } from '../state';
import { closeConfirm, isConfirmOpen } from './confirm';
import { log } from './event-log';
import { hooks } from './hooks';
import { type UndoKind, undoKeyKind, undoRoute } from './undo-keys';

// Dialogs during which undo and redo do nothing to the sound.
const DIALOGS = ['confirm-modal', 'saveas-modal', 'restore-modal', 'drop-kind-modal', 'update-modal'];

const TEXT_INPUTS = new Set(['text', 'search', 'email', 'url', 'tel', 'password', 'number']);

function focusHasOwnUndo(): boolean {
  const focused = document.activeElement;
  if (!(focused instanceof HTMLElement) || focused.id === 'hdr-name') return false;
  if (focused instanceof HTMLInputElement) return TEXT_INPUTS.has(focused.type);
  return focused instanceof HTMLTextAreaElement || focused.isContentEditable;
}

function context(): Parameters<typeof undoRoute>[0] {
  return {
    editPageShown: ui.page === 'edit',
    dialogOpen: DIALOGS.some((id) => !byId(id, HTMLDivElement).hidden) || hooks.undoBlocked.any(),
    focusHasOwnUndo: focusHasOwnUndo(),
  };
}

function queue(kind: UndoKind, from: 'key' | 'menu'): void {
  log(`${kind} requested (${from})`);
  hooks.undoRequest.run(kind);
}

function fromMenu(kind: UndoKind): void {
  if (undoRoute(context(), 'menu') === 'queue') queue(kind, 'menu');
}

export function wireKeyboard(): void {
  frame.listen(document, 'keydown', (ev) => {
    if (ev.key === 'Escape') {
      // The confirmation stands above every other dialog (it may ask from inside one): Escape closes it alone.
      if (isConfirmOpen()) closeConfirm();
      else hooks.escapeKey.run();
      return;
    }
    const kind = undoKeyKind(ev);
    if (kind === null || undoRoute(context(), 'key') !== 'queue') return;
    ev.preventDefault();
    queue(kind, 'key');
  });
  frame.add(
    listen('menu://undo', () => {
      fromMenu('undo');
    }),
  );
  frame.add(
    listen('menu://redo', () => {
      fromMenu('redo');
    }),
  );
}
