// Undo and redo requests run one at a time and in order; a burst of key repeats beyond a few is dropped.

import type { Direction } from './history';

export interface UndoQueue {
  readonly running: Direction | null;
  readonly waiting: readonly Direction[];
}

// Queued and running together.
export const MAX_UNDO_REQUESTS = 4;

export const IDLE_QUEUE: UndoQueue = { running: null, waiting: [] };

// `start`: the request to run now, if this one may start at once.
export interface QueueChange {
  readonly queue: UndoQueue;
  readonly start: Direction | null;
}

export function requestStep(q: UndoQueue, direction: Direction): QueueChange {
  if (q.running === null) return { queue: { running: direction, waiting: [] }, start: direction };
  if (1 + q.waiting.length >= MAX_UNDO_REQUESTS) return { queue: q, start: null };
  return { queue: { ...q, waiting: [...q.waiting, direction] }, start: null };
}

// The running request has ended; the next one, if any, starts.
export function stepFinished(q: UndoQueue): QueueChange {
  const [next = null, ...rest] = q.waiting;
  return { queue: { running: next, waiting: rest }, start: next };
}

// History recording pauses while an undo or redo runs, so its own writes are not recorded as new edits.
export function isRecording(q: UndoQueue): boolean {
  return q.running === null;
}
