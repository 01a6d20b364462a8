import { describe, expect, it } from 'vitest';

import { paramIdToCode } from '../params/controller-map';
import { IMAGE_SIZE } from './image-diff';
import { type Staging, planApply, settleApply, shownValue, stageChange } from './util-staging';

const buffer = (bytes: Partial<Record<number, number>> = {}): number[] =>
  Array.from({ length: IMAGE_SIZE }, (_, i) => bytes[i] ?? 0);
const GLOBALS = new Map([[256, 0], [257, 1]]);
const NONE: Staging = new Map();

describe('staging', () => {
  it('stages a change and unstages it when it returns to the current value', () => {
    const edit = buffer({ 83: 10 });
    const staged = stageChange(NONE, 83, 20, GLOBALS, edit);
    expect([...staged]).toEqual([[83, 20]]);
    expect(shownValue(83, staged, GLOBALS, edit)).toBe(20);
    expect([...stageChange(staged, 83, 10, GLOBALS, edit)]).toEqual([]);
  });

  it('ignores a global field while the global settings are unavailable', () => {
    expect(stageChange(NONE, 257, 2, null, buffer())).toBe(NONE);
    expect(shownValue(257, NONE, null, buffer())).toBeNull();
  });

  it.each([
    // EXP1: controller 98, MIN 99, MAX 100.
    { name: 'the tracker octave', code: paramIdToCode(86) ?? -1, stored: { 99: 7, 100: 127 }, staged: { 99: 0, 100: 4 } },
    { name: 'a parameter already at 0 and 127', code: paramIdToCode(17) ?? -1, stored: { 99: 0, 100: 127 }, staged: {} },
    { name: 'nothing', code: 0, stored: { 98: 1, 99: 3, 100: 50 }, staged: { 99: 0, 100: 127 } },
  ])('a controller change to $name resets MIN and MAX where they differ', ({ code, stored, staged }) => {
    const result = stageChange(NONE, 98, code, GLOBALS, buffer(stored));
    expect(Object.fromEntries([...result].filter(([id]) => id !== 98))).toEqual(staged);
  });
});

describe('apply', () => {
  it('sends one param_set and no image when only a global setting is staged', () => {
    const plan = planApply(new Map([[257, 2]]), buffer());
    expect(plan).toEqual({ globals: [{ id: 257, value: 2 }], imageValues: [], image: null });
  });

  it('writes the edit buffer with the staged bytes', () => {
    const plan = planApply(new Map([[82, 12], [256, 1], [136, 1]]), buffer({ 5: 9 }));
    expect(plan.globals).toEqual([{ id: 256, value: 1 }]);
    expect(plan.image).toEqual(buffer({ 5: 9, 82: 12, 136: 1 }));
  });

  it('keeps a failed group staged, and an entry changed again while it was sent', () => {
    const staging = new Map([[82, 12], [256, 1]]);
    expect(settleApply(staging, [{ id: 256, value: 1 }], false)).toBe(staging);
    const later = new Map([[82, 13], [256, 1]]);
    expect([...settleApply(later, [{ id: 82, value: 12 }, { id: 256, value: 1 }], true)]).toEqual([[82, 13]]);
  });
});
