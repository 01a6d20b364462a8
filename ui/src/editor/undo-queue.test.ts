import { describe, expect, it } from 'vitest';

import type { Direction } from './history';
import { IDLE_QUEUE, type UndoQueue, isRecording, requestStep, stepFinished } from './undo-queue';

describe('undo queue', () => {
  it('runs requests one at a time in order and drops those past four', () => {
    let q: UndoQueue = IDLE_QUEUE;
    const started: Direction[] = [];
    for (const d of ['undo', 'undo', 'redo', 'undo', 'redo'] as const) {
      const change = requestStep(q, d);
      q = change.queue;
      if (change.start) started.push(change.start);
    }
    expect(started).toEqual(['undo']);
    expect(isRecording(q)).toBe(false);
    for (;;) {
      const change = stepFinished(q);
      q = change.queue;
      if (!change.start) break;
      started.push(change.start);
    }
    expect(started).toEqual(['undo', 'undo', 'redo', 'undo']);
    expect([q, isRecording(q)]).toEqual([IDLE_QUEUE, true]);
  });
});
