// The name a write of the page gives its restore points, so the History view can say what replaced a version and
// one operation's entries stay together: "<kind>:<8 hex>[:<detail>]". The random part keeps two operations of
// the same kind apart; the detail (a file name, a backup stamp) is last, so it may hold any character.

export type WriteKind =
  | 'overwrite' // the sound saved over the slot it came from
  | 'save_as' // the sound saved into another slot
  | 'slot_from' // "← Slot" of a library file (detail: its name)
  | 'restore' // one slot of a backup set (detail: the set)
  | 'restore_all' // every slot of a backup set (detail: the set)
  | 'version' // a version brought back from the History view
  | 'undo' // the status line's "Undo" of the last write
  | 'file_overwrite'; // the sound saved over its library file

const KINDS: readonly WriteKind[] = ['overwrite', 'save_as', 'slot_from', 'restore', 'restore_all', 'version', 'undo', 'file_overwrite'];

// The core takes at most this many characters.
export const OP_MAX = 200;

export interface WriteOp {
  readonly kind: WriteKind;
  readonly detail: string | null;
}

export function randomPart(): string {
  const bytes = new Uint8Array(4);
  crypto.getRandomValues(bytes);
  return Array.from(bytes, (b) => b.toString(16).padStart(2, '0')).join('');
}

export function writeOp(kind: WriteKind, detail: string | null = null, random: string = randomPart()): string {
  const head = `${kind}:${random}`;
  if (detail === null) return head;
  return `${head}:${detail}`.slice(0, OP_MAX);
}

// Null for an op the page did not make (a script's, or the core's own "<command>:<at_ms>:<hex>").
export function parseWriteOp(op: string): WriteOp | null {
  const match = /^([a-z_]+):([0-9a-f]{8})(?::(.*))?$/s.exec(op);
  if (match === null) return null;
  const kind = KINDS.find((k) => k === match[1]);
  if (kind === undefined) return null;
  return { kind, detail: match[3] ?? null };
}
