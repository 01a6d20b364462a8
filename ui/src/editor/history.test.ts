import { describe, expect, it } from 'vitest';

import {
  type BufferMeta, EMPTY_HISTORY, type History, MAX_UNDO, clearHistory, recordBuffer, recordName, recordParam,
  settleStep, takeStep,
} from './history';
import { IMAGE_SIZE } from './image-diff';
import { planStep } from './undo-step';

const META: BufferMeta = { libFile: null, name: null };

function fail(): never {
  throw new Error('expected an entry');
}

const image = (bytes: Record<number, number> = {}): number[] =>
  Array.from({ length: IMAGE_SIZE }, (_, i) => bytes[i] ?? 0);

describe('recording', () => {
  it.each([
    { name: 'joins edits of one knob within 800 ms', edits: [[5, 10, 20, 0], [5, 20, 30, 799]], undo: [[5, 10, 30, 799]] },
    { name: 'starts a new entry after 800 ms', edits: [[5, 10, 20, 0], [5, 20, 30, 800]], undo: [[5, 10, 20, 0], [5, 20, 30, 800]] },
    { name: 'starts a new entry for another knob', edits: [[5, 10, 20, 0], [6, 0, 1, 100]], undo: [[5, 10, 20, 0], [6, 0, 1, 100]] },
    { name: 'drops an entry that came back to its start', edits: [[5, 10, 20, 0], [5, 20, 10, 300]], undo: [] },
    { name: 'records nothing for an unchanged value', edits: [[5, 10, 10, 0]], undo: [] },
    { name: 'joins against the newest entry only', edits: [[5, 1, 2, 0], [6, 1, 2, 10], [5, 2, 3, 20]], undo: [[5, 1, 2, 0], [6, 1, 2, 10], [5, 2, 3, 20]] },
  ])('$name', ({ edits, undo }) => {
    const h = edits.reduce<History>((acc, [id, b, a, t]) => recordParam(acc, id ?? 0, b ?? 0, a ?? 0, t ?? 0), EMPTY_HISTORY);
    expect(h.undo.map((e) => (e.kind === 'param' ? [e.id, e.before, e.after, e.at] : e.kind))).toEqual(undo);
  });

  it('restores a whole typed name run at once', () => {
    let h = EMPTY_HISTORY;
    let before: string | null = null;
    for (const [i, after] of ['A', 'AB', 'ABC'].entries()) {
      h = recordName(h, before, after, i * 300);
      before = after;
    }
    expect(h.undo).toEqual([{ kind: 'name', before: null, after: 'ABC', at: 600 }]);
    const taken = takeStep(h, 'undo') ?? fail();
    expect(planStep(taken.step.entry, 'undo', image(), META)).toEqual({ kind: 'name', name: null });
  });

  it('empties the redo stack on a new edit, also when it joins the newest entry', () => {
    const h = recordParam(recordParam(EMPTY_HISTORY, 5, 0, 1, 0), 6, 0, 1, 10);
    const taken = takeStep(h, 'undo') ?? fail();
    const undone = settleStep(taken.history, taken.step, 'applied');
    expect([undone.undo.length, undone.redo.length]).toEqual([1, 1]);
    const joined = recordParam(undone, 5, 1, 2, 20);
    expect([joined.undo.length, joined.redo.length]).toEqual([1, 0]);
    expect(joined.undo[0]).toMatchObject({ id: 5, before: 0, after: 2 });
  });

  it('keeps the newest 100 entries', () => {
    let h = EMPTY_HISTORY;
    for (let i = 0; i < MAX_UNDO + 5; i++) h = recordParam(h, i % 2, 0, 1 + i, i * 1000);
    expect(h.undo).toHaveLength(MAX_UNDO);
    expect(h.undo[0]).toMatchObject({ after: 6 });
  });

  it('joins quick colour picks with the same bytes within 2 s, and only those', () => {
    const pick = (h: History, before: number, after: number, t: number) =>
      recordBuffer(h, 'quick', image({ 220: before }), image({ 220: after }), META, META, t);
    let h = pick(pick(EMPTY_HISTORY, 1, 2, 0), 2, 3, 1999);
    expect(h.undo).toHaveLength(1);
    expect(h.undo[0]).toMatchObject({ diff: [{ id: 220, before: 1, after: 3 }], at: 1999 });
    h = pick(h, 3, 4, 4000);
    h = recordBuffer(h, 'quick', image({ 220: 4 }), image({ 220: 5, 221: 1 }), META, META, 4100);
    expect(h.undo).toHaveLength(3);
  });

  it('records a buffer entry without byte changes only when the meta changed', () => {
    const same = recordBuffer(EMPTY_HISTORY, 'load', image(), image(), META, META, 0);
    const meta = recordBuffer(EMPTY_HISTORY, 'load', image(), image(), META, { libFile: 'a.vps', name: null }, 0);
    expect([same.undo.length, meta.undo.length]).toEqual([0, 1]);
  });
});

describe('undo and redo against the edit buffer', () => {
  it('skips a knob the pedal changed since, in two undo steps in a row', () => {
    let h = recordParam(EMPTY_HISTORY, 5, 10, 20, 0);
    h = recordParam(h, 5, 20, 30, 1000);
    const buffer = image({ 5: 77 });
    for (let step = 0; step < 2; step++) {
      const taken = takeStep(h, 'undo') ?? fail();
      const action = planStep(taken.step.entry, 'undo', buffer, META);
      expect(action).toEqual({ kind: 'skip', reason: 'changed-on-pedal' });
      h = settleStep(taken.history, taken.step, 'skipped');
    }
    expect([h.undo.length, h.redo.length, buffer[5]]).toEqual([0, 0, 77]);
  });

  it('undoes and redoes a knob that still holds its value', () => {
    const h = recordParam(EMPTY_HISTORY, 5, 10, 20, 0);
    const taken = takeStep(h, 'undo') ?? fail();
    expect(planStep(taken.step.entry, 'undo', image({ 5: 20 }), META)).toEqual({ kind: 'param', id: 5, value: 10 });
    const undone = settleStep(taken.history, taken.step, 'applied');
    expect([undone.undo.length, undone.redo.length]).toEqual([0, 1]);
    const again = takeStep(undone, 'redo') ?? fail();
    expect(planStep(again.step.entry, 'redo', image({ 5: 10 }), META)).toEqual({ kind: 'param', id: 5, value: 20 });
  });

  it('rewrites only the bytes of a buffer entry that still hold their expected value', () => {
    const before = image({ 10: 1, 11: 1 });
    const after = image({ 10: 2, 11: 2 });
    const h = recordBuffer(EMPTY_HISTORY, 'apply', before, after, META, META, 0);
    const taken = takeStep(h, 'undo') ?? fail();
    const action = planStep(taken.step.entry, 'undo', image({ 10: 2, 11: 9 }), META);
    expect(action).toEqual({ kind: 'buffer', image: image({ 10: 1, 11: 9 }), meta: META });
  });

  it('takes the meta back without a write when no byte is left to change', () => {
    const lib: BufferMeta = { libFile: 'a.vps', name: null };
    const h = recordBuffer(EMPTY_HISTORY, 'load', image({ 1: 1 }), image({ 1: 2 }), META, lib, 0);
    const entry = (takeStep(h, 'undo') ?? fail()).step.entry;
    expect(planStep(entry, 'undo', image({ 1: 5 }), lib)).toEqual({ kind: 'buffer', image: null, meta: META });
    expect(planStep(entry, 'undo', image({ 1: 5 }), META)).toEqual({ kind: 'skip', reason: 'nothing-to-change' });
  });

  it('puts a failed step back on its stack, and drops it across a clear', () => {
    const h = recordParam(EMPTY_HISTORY, 5, 10, 20, 0);
    const taken = takeStep(h, 'undo') ?? fail();
    expect(settleStep(taken.history, taken.step, 'failed')).toEqual(h);
    const cleared = clearHistory(taken.history);
    expect(settleStep(cleared, taken.step, 'applied')).toEqual(cleared);
    expect(takeStep(EMPTY_HISTORY, 'redo')).toBeNull();
  });
});
