import { describe, expect, it } from 'vitest';

import { SOUND_PARAMS } from '../params/param-index';
import { LOCKABLE_CARDS, openParams, VARIABLE_PARAMS } from './variable-params';

const ids = (params: readonly { id: number }[]): number[] => params.map((p) => p.id);

// Wave 0 (hard sync), nothing synced: the plain sound of these cases.
const sound = (values: Partial<Record<number, number>> = {}): number[] =>
  Array.from({ length: 256 }, (_, id) => values[id] ?? 0);

describe('variable parameters', () => {
  it('are exactly the sound controls, and never the name, colour, scope mode or a global setting', () => {
    expect(ids(VARIABLE_PARAMS).sort((a, b) => a - b)).toEqual(ids(SOUND_PARAMS).sort((a, b) => a - b));
    expect(VARIABLE_PARAMS.filter((p) => p.id >= 180)).toEqual([]);
  });

  it.each([
    { id: 2, kind: 'choice', max: 99, card: 'OSC A' },
    { id: 9, kind: 'choice', max: 19, card: 'OSC B' },
    { id: 128, kind: 'choice', max: 1, card: 'DELAY' },
    { id: 19, kind: 'centred', max: 127, card: 'FILTER' },
    { id: 15, kind: 'centred', max: 100, card: 'OSC B' },
    { id: 54, kind: 'centred', max: 127, card: 'MOD MATRIX' },
    { id: 55, kind: 'continuous', max: 127, card: 'MOD MATRIX' },
    { id: 0, kind: 'continuous', max: 127, card: 'INPUT' },
  ])('id $id moves as $kind up to $max, locked with $card', ({ id, kind, max, card }) => {
    expect(VARIABLE_PARAMS.find((p) => p.id === id)).toMatchObject({ kind, max, card });
    expect(LOCKABLE_CARDS).toContain(card);
  });
});

describe('open parameters', () => {
  it.each([
    { name: 'hard sync, nothing synced', values: {}, closed: [6, 7, 126, 127, 129, 74, 75, 76, 77] },
    { name: 'a sample wave', values: { 2: 55 }, closed: [5, 6, 126, 127, 129, 70, 71, 72, 73, 74, 75, 76, 77] },
    { name: 'LFO1 and delay synced', values: { 2: 20, 122: 1, 128: 1 }, closed: [5, 7, 39, 29, 127, 70, 71, 72, 73] },
  ])('leave out what $name hides or disables', ({ values, closed }) => {
    const open = new Set(ids(openParams(sound(values), new Set())));
    expect(closed.filter((id) => open.has(id))).toEqual([]);
    expect(open.size).toBe(VARIABLE_PARAMS.length - closed.length);
  });

  it('leave out every parameter of a locked card', () => {
    const open = openParams(sound(), new Set(['OSC A', 'MOD MATRIX']));
    expect(open.filter((p) => p.card === 'OSC A' || p.card === 'MOD MATRIX')).toEqual([]);
    expect(open.some((p) => p.card === 'OSC B')).toBe(true);
    expect(openParams(sound(), new Set(LOCKABLE_CARDS))).toEqual([]);
  });
});
