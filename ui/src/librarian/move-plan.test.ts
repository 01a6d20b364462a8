import { describe, expect, it } from 'vitest';

import { type MovePlan, type Occupied, planSlotMove, type Planned, planToLibrary, planToSlots, type SlotMove } from './move-plan';

const all: Occupied = () => true;
const allBut = (...empty: number[]): Occupied => (s) => !empty.includes(s);

function ok(p: Planned): MovePlan {
  if (!p.ok) throw new Error(`refused: ${p.refusal.key}`);
  return p.plan;
}

// Which slot's sound each written slot gets, as "to<-from" pairs.
const writes = (plan: MovePlan): string[] =>
  plan.steps.flatMap((s) =>
    s.kind !== 'write-slot' ? [] : [`${s.slot}<-${s.source.from === 'slot' ? s.source.slot : s.source.fileName}`],
  );

const move = (over: Partial<SlotMove>): Planned =>
  planSlotMove({ selected: [], target: 0, swap: false, occupied: all, assigns: null, banksFollow: true, ...over });

describe('slots onto the library pane', () => {
  it('reads and saves each slot that holds a preset, in the order given, and skips the empty ones', () => {
    const plan = ok(planToLibrary([9, 2, 5], allBut(2)));
    expect(plan.steps).toEqual([
      { kind: 'read-slot', slot: 9 },
      { kind: 'save-file', slot: 9 },
      { kind: 'read-slot', slot: 5 },
      { kind: 'save-file', slot: 5 },
    ]);
    expect(plan.skipped).toEqual([2]);
    expect(plan.overwritten).toEqual([]);
  });
});

describe('library rows onto a slot', () => {
  it('writes the files from that slot on and names the slots that hold a preset', () => {
    const plan = ok(planToSlots(['A.vps', 'B.vps', 'C.vps'], 20, allBut(22)));
    expect(writes(plan)).toEqual(['20<-A.vps', '21<-B.vps', '22<-C.vps']);
    expect(plan.overwritten).toEqual([20, 21]);
    expect(plan.bankAssigns).toBeNull();
  });

  it.each([
    [2, 126, true],
    [2, 127, false],
    [1, 127, true],
    [128, 0, true],
    [129, 0, false],
  ])('%i files onto slot %i fit: %s', (count, first, fits) => {
    const result = planToSlots(Array.from({ length: count }, (_, i) => `${i}.vps`), first, all);
    expect(result.ok).toBe(fits);
  });

  it('refuses past slot 127 with the count, the slot and the last slot that would do', () => {
    expect(planToSlots(['a', 'b', 'c'], 126, all)).toEqual({
      ok: false,
      refusal: { key: 'librarian.plan.past_end', args: { n: 3, slot: 126, last: 125 } },
    });
  });
});

describe('slots onto another slot', () => {
  it.each([
    ['slot 5 to slot 1: the slots between shift down', [5], 1, ['1<-5', '2<-1', '3<-2', '4<-3', '5<-4']],
    ['slot 1 to slot 5: the slots between shift up', [1], 5, ['1<-2', '2<-3', '3<-4', '4<-5', '5<-1']],
    ['two adjacent slots moved up', [6, 7], 2, ['2<-6', '3<-7', '4<-2', '5<-3', '6<-4', '7<-5']],
    ['two apart slots gather at the target', [1, 4], 1, ['2<-4', '3<-2', '4<-3']],
    ['a drop on the first selected slot of a block changes nothing', [3, 4], 3, []],
    ['a drop at the end', [0], 127, Array.from({ length: 127 }, (_, i) => `${i}<-${i + 1}`).concat('127<-0')],
  ])('%s', (_, selected, target, expected) => {
    expect(writes(ok(move({ selected, target })))).toEqual(expected);
  });

  it('reads every source before the first write', () => {
    const plan = ok(move({ selected: [5], target: 1 }));
    const firstWrite = plan.steps.findIndex((s) => s.kind === 'write-slot');
    expect(plan.steps.slice(0, firstWrite)).toEqual([1, 2, 3, 4, 5].map((slot) => ({ kind: 'read-slot', slot })));
    expect(plan.steps.slice(firstWrite).every((s) => s.kind !== 'read-slot')).toBe(true);
    expect(plan.overwritten).toEqual([1, 2, 3, 4, 5]);
  });

  it('moving there and back again gives every slot its own sound', () => {
    const there = ok(move({ selected: [5], target: 1 }));
    const back = ok(move({ selected: [1], target: 5 }));
    const apply = (slots: string[], plan: MovePlan): string[] => {
      const next = [...slots];
      for (const s of plan.steps) if (s.kind === 'write-slot' && s.source.from === 'slot') next[s.slot] = slots[s.source.slot] ?? '';
      return next;
    };
    const start = Array.from({ length: 128 }, (_, i) => `sound ${i}`);
    const moved = apply(start, there);
    expect(moved.slice(0, 7)).toEqual(['sound 0', 'sound 5', 'sound 1', 'sound 2', 'sound 3', 'sound 4', 'sound 6']);
    expect(apply(moved, back)).toEqual(start);
  });

  it('refuses a block that would run past slot 127', () => {
    expect(move({ selected: [3, 4, 5], target: 126 })).toEqual({
      ok: false,
      refusal: { key: 'librarian.plan.past_end', args: { n: 3, slot: 126, last: 125 } },
    });
  });

  it('refuses when an empty slot would have to travel, naming it', () => {
    expect(move({ selected: [5], target: 1, occupied: allBut(3) })).toEqual({
      ok: false,
      refusal: { key: 'librarian.plan.empty_source', args: { slot: 3 } },
    });
  });

  it('plans nothing for an empty selection', () => {
    expect(ok(move({ selected: [], target: 4 })).steps).toEqual([]);
  });
});

describe('swapping with Alt', () => {
  it('trades the two slots and touches no other', () => {
    const plan = ok(move({ selected: [5], target: 1, swap: true }));
    expect(writes(plan)).toEqual(['1<-5', '5<-1']);
    expect(plan.overwritten).toEqual([1, 5]);
  });

  it.each([
    ['more than one slot selected', { selected: [1, 2], target: 5 }, 'librarian.plan.swap_one'],
    ['an empty target', { selected: [1], target: 9, occupied: allBut(9) }, 'librarian.plan.empty_source'],
  ])('refuses %s', (_, over, key) => {
    const result = move({ ...over, swap: true });
    expect(result.ok ? null : result.refusal.key).toBe(key);
  });

  it('plans nothing for a swap with itself', () => {
    expect(ok(move({ selected: [7], target: 7, swap: true })).steps).toEqual([]);
  });
});

describe('the footswitch banks follow the moved sounds', () => {
  // Bank A: C=5, L=1, R=3; bank B: 10, 11, 12; bank C: 5, 0, 127.
  const assigns = [5, 1, 3, 10, 11, 12, 5, 0, 127];

  it.each([
    ['a move', { selected: [5], target: 1 }, [1, 2, 4, 10, 11, 12, 1, 0, 127]],
    ['a swap', { selected: [5], target: 127, swap: true }, [127, 1, 3, 10, 11, 12, 127, 0, 5]],
  ])('after %s each switch plays the sound it played', (_, over, expected) => {
    const plan = ok(move({ ...over, assigns }));
    expect(plan.bankAssigns).toEqual(expected);
    expect(plan.steps.at(-1)).toEqual({ kind: 'write-banks', assigns: expected });
  });

  it('leaves the banks out of the steps when the player unticks it, still telling what they would be', () => {
    const plan = ok(move({ selected: [5], target: 1, assigns, banksFollow: false }));
    expect(plan.steps.some((s) => s.kind === 'write-banks')).toBe(false);
    expect(plan.bankAssigns).toEqual([1, 2, 4, 10, 11, 12, 1, 0, 127]);
  });

  it('writes no table when no assigned slot moves, or while the table is unknown', () => {
    expect(ok(move({ selected: [20], target: 30, assigns })).bankAssigns).toBeNull();
    expect(ok(move({ selected: [5], target: 1 })).steps.some((s) => s.kind === 'write-banks')).toBe(false);
  });
});
