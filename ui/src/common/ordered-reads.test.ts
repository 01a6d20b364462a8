import { describe, expect, it } from 'vitest';

import { readInOrder } from './ordered-reads';

interface Pending {
  readonly slot: number;
  readonly resolve: (v: string) => void;
  readonly reject: (e: Error) => void;
}

// Reads that the test answers by hand, in any order; `live` counts the reads on their way.
function manualReads() {
  const pending: Pending[] = [];
  const started: number[] = [];
  let live = 0;
  let mostLive = 0;
  const read = (slot: number): Promise<string> =>
    new Promise<string>((resolve, reject) => {
      started.push(slot);
      mostLive = Math.max(mostLive, ++live);
      const done = () => live--;
      pending.push({
        slot,
        resolve: (v) => {
          done();
          resolve(v);
        },
        reject: (e) => {
          done();
          reject(e);
        },
      });
    });
  const answer = (slot: number, error?: Error) => {
    const p = pending.find((x) => x.slot === slot);
    if (!p) throw new Error(`slot ${slot} was not read`);
    pending.splice(pending.indexOf(p), 1);
    if (error) p.reject(error);
    else p.resolve(`meta ${slot}`);
  };
  return { read, answer, started, mostLive: () => mostLive, pending };
}

const settle = () => new Promise((r) => setTimeout(r, 0));

describe('readInOrder', () => {
  it('keeps the given number of reads on their way and hands the results over in slot order', async () => {
    const m = manualReads();
    const taken: string[] = [];
    const waited: number[] = [];
    const slots = [10, 11, 12, 13, 14, 15, 16];
    const run = readInOrder(slots, { read: m.read, waiting: (s) => waited.push(s), take: (_, v) => void taken.push(v) }, 3);
    await settle();
    expect(m.started).toEqual([10, 11, 12]);
    // Answers arrive out of order: nothing is taken before slot 10's.
    m.answer(12);
    m.answer(11);
    await settle();
    expect(taken).toEqual([]);
    m.answer(10);
    await settle();
    expect(taken).toEqual(['meta 10', 'meta 11', 'meta 12']);
    while (m.pending.length > 0) {
      m.answer((m.pending.at(-1) as Pending).slot);
      await settle();
    }
    expect(await run).toBeNull();
    expect(taken).toEqual(slots.map((s) => `meta ${s}`));
    expect(waited).toEqual(slots);
    expect(m.mostLive()).toBe(3);
  });

  it('ends at the first failure in slot order, even when a later read failed first', async () => {
    const m = manualReads();
    const taken: number[] = [];
    const run = readInOrder([0, 1, 2, 3, 4, 5, 6, 7, 8, 9], { read: m.read, take: (s) => void taken.push(s) }, 4);
    await settle();
    m.answer(3, new Error('late one'));
    m.answer(0);
    m.answer(2, new Error('timeout'));
    m.answer(1);
    const failure = await run;
    expect(failure).toEqual({ slot: 2, error: new Error('timeout') });
    expect(taken).toEqual([0, 1]);
    // No read starts after the run ended; the ones on their way may still fail without an unhandled rejection.
    const count = m.started.length;
    for (const p of [...m.pending]) m.answer(p.slot, new Error('after the end'));
    await settle();
    expect(m.started.length).toBe(count);
  });

  it('stops when the run is no longer live', async () => {
    const m = manualReads();
    const taken: number[] = [];
    const run = readInOrder([0, 1, 2, 3, 4, 5], { read: m.read, take: (s) => void taken.push(s), live: () => taken.length < 2 }, 2);
    await settle();
    m.answer(0);
    await settle();
    m.answer(1);
    expect(await run).toBeNull();
    expect(taken).toEqual([0, 1]);
    expect(m.started).toEqual([0, 1, 2]);
  });
});
