import { describe, expect, it } from 'vitest';

import { abandonsAudition, audition, type AuditionSnapshot, closePlan, recallSettled } from './audition';

// Bank A: C 10, L 11, R 12; bank B: C 20, L 21, R 22.
const table = { current_bank: 0, assigns: [10, 11, 12, 20, 21, 22, 30, 31, 32] };
const vps = [1, 2, 3];
const engaged: AuditionSnapshot = {
  vps,
  dirty: false,
  slot: 11,
  libFile: null,
  name: null,
  fs: 'L',
  stateFs: 'L',
  bypass: false,
};
const bypassed: AuditionSnapshot = { ...engaged, slot: null, fs: null, stateFs: 'R', bypass: true };

describe('audition', () => {
  it('keeps the first snapshot across later auditions of one opening', () => {
    const first = audition(null, engaged, 40, 'C');
    const second = audition(first, { ...engaged, slot: 40 }, 41, 'C');
    expect(second).toEqual({ snap: engaged, slot: 41, fsUsed: 'C' });
  });

  const twice = (snap: AuditionSnapshot) => audition(audition(null, snap, 40, 'C'), snap, 41, 'C');

  it.each([
    { name: 'choosing the slot auditioned last keeps it playing', snap: engaged, chosen: 41, want: { kind: 'keep' } },
    {
      name: 'choosing another slot recalls what was playing',
      snap: engaged,
      chosen: 40,
      want: { kind: 'revert', plan: { recall: { slot: 11, fs: 'L' }, bypassAfter: false, writeBack: null } },
    },
    {
      name: 'cancelling while bypassed recalls on the status switch and bypasses again',
      snap: bypassed,
      chosen: null,
      // No current slot: the status switch's slot in the playing bank (B).
      want: { kind: 'revert', plan: { recall: { slot: 22, fs: 'R' }, bypassAfter: true, writeBack: null } },
    },
    {
      name: 'bypassed without status bits: the audition switch',
      snap: { ...bypassed, stateFs: null, slot: 20 },
      chosen: null,
      want: { kind: 'revert', plan: { recall: { slot: 20, fs: 'C' }, bypassAfter: true, writeBack: null } },
    },
    {
      name: 'engaged without status bits but a known slot: recalled on the audition switch',
      snap: { ...engaged, fs: null, stateFs: null },
      chosen: null,
      want: { kind: 'revert', plan: { recall: { slot: 11, fs: 'C' }, bypassAfter: false, writeBack: null } },
    },
    {
      name: 'nothing known to recall',
      snap: { ...engaged, fs: null, stateFs: null, slot: null },
      chosen: null,
      want: { kind: 'revert', plan: { recall: null, bypassAfter: false, writeBack: null } },
    },
    {
      name: 'an unsaved sound is written back after the recall',
      snap: { ...engaged, dirty: true },
      chosen: null,
      want: {
        kind: 'revert',
        plan: { recall: { slot: 11, fs: 'L' }, bypassAfter: false, writeBack: { vps, libFile: null, name: null } },
      },
    },
    {
      name: 'a loaded library file and a name override are written back too',
      snap: { ...engaged, libFile: 'a.vps', name: 'X' },
      chosen: null,
      want: {
        kind: 'revert',
        plan: { recall: { slot: 11, fs: 'L' }, bypassAfter: false, writeBack: { vps, libFile: 'a.vps', name: 'X' } },
      },
    },
  ])('$name', ({ snap, chosen, want }) => {
    expect(closePlan(twice(snap), chosen, table, 1)).toEqual(want);
  });

  it('waits for the recall to be answered, at most 1.5 s', () => {
    expect([
      recallSettled(1000, 900, 1100),
      recallSettled(1000, 1200, 1210),
      recallSettled(1000, null, 2499),
      recallSettled(1000, null, 2500),
    ]).toEqual([false, true, false, true]);
  });

  it.each([
    { cause: 0, reverting: false, abandons: true },
    { cause: 1, reverting: false, abandons: true },
    { cause: 2, reverting: false, abandons: false },
    { cause: 3, reverting: false, abandons: false },
    { cause: 0, reverting: true, abandons: false },
  ])('a preset change of cause $cause, reverting $reverting: abandons $abandons', ({ cause, reverting, abandons }) => {
    expect(abandonsAudition(twice(engaged), cause, reverting)).toBe(abandons);
    expect(abandonsAudition(null, cause, reverting)).toBe(false);
  });
});
