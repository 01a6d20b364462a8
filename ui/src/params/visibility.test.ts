import { describe, expect, it } from 'vitest';

import { dependentVisibility } from './visibility';

const withValues = (values: Partial<Record<number, number>>) => (id: number): number => values[id] ?? 0;

describe('dependent visibility', () => {
  // Rate pairs all unsynced here, so only their DIV controls (126, 127, 129) are hidden besides the mode controls.
  it.each([
    { wave: 0, hidden: [6, 7], inactive: [3] },
    { wave: 20, hidden: [5, 7], inactive: [2] },
    { wave: 50, hidden: [5, 6], inactive: [2, 3] },
    { wave: 80, hidden: [5, 7], inactive: [2] },
    { wave: 90, hidden: [5, 6], inactive: [2, 3] },
    { wave: 100, hidden: [5, 6, 7], inactive: [2, 3] },
  ])('wave $wave hides $hidden and dims columns $inactive', ({ wave, hidden, inactive }) => {
    const v = dependentVisibility(withValues({ 2: wave }));
    expect([...v.hidden].sort((a, b) => a - b)).toEqual([...hidden, 126, 127, 129]);
    expect([...v.inactiveColumns]).toEqual(inactive);
  });

  it.each([
    { name: 'all unsynced', values: {}, shown: [39, 41, 29], hidden: [126, 127, 129] },
    { name: 'all synced', values: { 122: 1, 123: 1, 128: 1 }, shown: [126, 127, 129], hidden: [39, 41, 29] },
    { name: 'LFO2 alone synced', values: { 123: 1 }, shown: [39, 127, 29], hidden: [126, 41, 129] },
    { name: 'a synced REVERSE delay', values: { 128: 1, 28: 2 }, shown: [29], hidden: [129] },
    { name: 'a synced ANALOG delay', values: { 128: 1, 28: 1 }, shown: [129], hidden: [29] },
  ])('rate or division: $name', ({ values, shown, hidden }) => {
    const v = dependentVisibility(withValues(values));
    expect(shown.filter((id) => v.hidden.has(id))).toEqual([]);
    expect(hidden.filter((id) => !v.hidden.has(id))).toEqual([]);
  });
});
