// Which keys ask for undo or redo, and what becomes of the request.

export type UndoKind = 'undo' | 'redo';

export interface KeyLike {
  readonly key: string;
  readonly ctrlKey: boolean;
  readonly metaKey: boolean;
  readonly shiftKey: boolean;
  readonly altKey: boolean;
}

// Cmd+Z or Ctrl+Z asks for undo; with Shift, or Ctrl+Y without Cmd, for redo. Alt turns all of them off.
export function undoKeyKind(e: KeyLike): UndoKind | null {
  if (e.altKey) return null;
  const key = e.key.toLowerCase();
  if (key === 'z' && (e.ctrlKey || e.metaKey)) return e.shiftKey ? 'redo' : 'undo';
  if (key === 'y' && e.ctrlKey && !e.metaKey) return 'redo';
  return null;
}

export interface UndoContext {
  readonly editPageShown: boolean;
  readonly dialogOpen: boolean;
  // The focus is in a field with its own undo (a text or search field, a text area, an editable element),
  // other than the header name box, whose typing is part of the sound's history.
  readonly focusHasOwnUndo: boolean;
}

// "ignore": nothing happens to the sound (and the key keeps its default); "field": the key is left to the
// focused field; "queue": the default is prevented and the request queued. Menu requests skip the focus rule.
export function undoRoute(ctx: UndoContext, from: 'key' | 'menu'): 'ignore' | 'field' | 'queue' {
  if (!ctx.editPageShown || ctx.dialogOpen) return 'ignore';
  if (from === 'key' && ctx.focusHasOwnUndo) return 'field';
  return 'queue';
}
