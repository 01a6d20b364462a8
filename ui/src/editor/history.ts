// The undo and redo stacks of the editor: what each entry holds, how new edits join the newest entry, and how an
// entry leaves its stack for an undo or redo and where it lands afterwards.

import { type ByteChange, type Image, imageDiff } from './image-diff';

// What the header shows besides the bytes: the loaded library file and the name typed but not yet written.
export interface BufferMeta {
  readonly libFile: string | null;
  readonly name: string | null;
}

// "compare" is the A/B swap; "explore" a variation heard or a round's start put back, "morph" the end of a drag
// between A and B; the others are the whole-image writes of the editor and the library.
export type BufferLabel = 'quick' | 'apply' | 'load' | 'default' | 'compare' | 'explore' | 'morph';

export interface ParamEntry {
  readonly kind: 'param';
  readonly id: number;
  readonly before: number;
  readonly after: number;
  readonly at: number;
}

export interface NameEntry {
  readonly kind: 'name';
  readonly before: string | null;
  readonly after: string | null;
  readonly at: number;
}

export interface BufferEntry {
  readonly kind: 'buffer';
  readonly label: BufferLabel;
  readonly diff: readonly ByteChange[];
  readonly metaBefore: BufferMeta;
  readonly metaAfter: BufferMeta;
  readonly at: number;
}

export type HistoryEntry = ParamEntry | NameEntry | BufferEntry;

export interface History {
  readonly undo: readonly HistoryEntry[];
  readonly redo: readonly HistoryEntry[];
  // Moves on at every clear, so an undo that was running across a clear cannot put its entry back.
  readonly epoch: number;
}

export const MAX_UNDO = 100;
export const COALESCE_MS = 800;
export const QUICK_COALESCE_MS = 2000;

export const EMPTY_HISTORY: History = { undo: [], redo: [], epoch: 0 };

export function clearHistory(h: History): History {
  return { undo: [], redo: [], epoch: h.epoch + 1 };
}

const pushUndo = (undo: readonly HistoryEntry[], entry: HistoryEntry): HistoryEntry[] =>
  [...undo, entry].slice(-MAX_UNDO);

const push = (h: History, entry: HistoryEntry): History => ({ ...h, undo: pushUndo(h.undo, entry), redo: [] });

// The newest entry replaced by a later state of the same edit; gone when the edit came back to where it began.
function replaceNewest(h: History, entry: ParamEntry | NameEntry): History {
  const rest = h.undo.slice(0, -1);
  return { ...h, undo: entry.after === entry.before ? rest : [...rest, entry], redo: [] };
}

export function recordParam(h: History, id: number, before: number, after: number, now: number): History {
  if (before === after) return h;
  const newest = h.undo.at(-1);
  if (newest?.kind === 'param' && newest.id === id && now - newest.at < COALESCE_MS) {
    return replaceNewest(h, { ...newest, after, at: now });
  }
  return push(h, { kind: 'param', id, before, after, at: now });
}

export function recordName(h: History, before: string | null, after: string | null, now: number): History {
  if (before === after) return h;
  const newest = h.undo.at(-1);
  if (newest?.kind === 'name' && now - newest.at < COALESCE_MS) {
    return replaceNewest(h, { ...newest, after, at: now });
  }
  return push(h, { kind: 'name', before, after, at: now });
}

const sameMeta = (a: BufferMeta, b: BufferMeta): boolean => a.libFile === b.libFile && a.name === b.name;

export function recordBuffer(
  h: History,
  label: BufferLabel,
  before: Image,
  after: Image,
  metaBefore: BufferMeta,
  metaAfter: BufferMeta,
  now: number,
): History {
  const diff = imageDiff(before, after);
  if (diff.length === 0 && sameMeta(metaBefore, metaAfter)) return h;
  const newest = h.undo.at(-1);
  if (
    label === 'quick' &&
    newest?.kind === 'buffer' &&
    newest.label === 'quick' &&
    now - newest.at < QUICK_COALESCE_MS &&
    newest.diff.length === diff.length &&
    newest.diff.every((c, i) => c.id === diff[i]?.id)
  ) {
    const merged: BufferEntry = {
      ...newest,
      diff: newest.diff.map((c, i) => ({ ...c, after: diff[i]?.after ?? c.after })),
      metaAfter,
      at: now,
    };
    return { ...h, undo: [...h.undo.slice(0, -1), merged], redo: [] };
  }
  return push(h, { kind: 'buffer', label, diff, metaBefore, metaAfter, at: now });
}

export type Direction = 'undo' | 'redo';

// An entry taken off its stack while its undo or redo runs.
export interface TakenStep {
  readonly entry: HistoryEntry;
  readonly direction: Direction;
  readonly epoch: number;
}

// The newest entry of the direction's stack, removed from it; null when that stack is empty.
export function takeStep(h: History, direction: Direction): { history: History; step: TakenStep } | null {
  const stack = direction === 'undo' ? h.undo : h.redo;
  const entry = stack.at(-1);
  if (!entry) return null;
  const rest = stack.slice(0, -1);
  return {
    history: direction === 'undo' ? { ...h, undo: rest } : { ...h, redo: rest },
    step: { entry, direction, epoch: h.epoch },
  };
}

// applied: the entry moves to the other stack. failed: it goes back where it came from. skipped: it no longer
// matches the sound (changed on the pedal, or nothing left to change) and is dropped.
export type StepOutcome = 'applied' | 'failed' | 'skipped';

export function settleStep(h: History, step: TakenStep, outcome: StepOutcome): History {
  if (outcome === 'skipped' || step.epoch !== h.epoch) return h;
  const toUndo = (step.direction === 'undo') === (outcome === 'failed');
  return toUndo ? { ...h, undo: pushUndo(h.undo, step.entry) } : { ...h, redo: [...h.redo, step.entry] };
}
