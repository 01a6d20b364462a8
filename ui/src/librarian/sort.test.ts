import { describe, expect, it } from 'vitest';

import { sortRows, type SortFields, type SortKey } from './sort';

interface Row extends SortFields {
  readonly id: string;
}

const ROWS: Row[] = [
  { id: 'pad10', name: 'PAD 10', modifiedMs: 3000, colour: 0x001f, slot: 7 },
  { id: 'bass', name: 'bass', modifiedMs: null, colour: 0xf800, slot: null },
  { id: 'pad9', name: 'PAD 9', modifiedMs: 5000, colour: 0xffe0, slot: 2 },
  { id: 'nameless', name: '', modifiedMs: 1000, colour: 0x0000, slot: 0 },
  { id: 'acid', name: 'ACID', modifiedMs: 5000, colour: 0xf810, slot: 64 },
];

const sorted = (key: SortKey, reversed = false) => sortRows(ROWS, key, (r) => r, reversed).map((r) => r.id);

describe('sorting a pane', () => {
  it.each([
    ['name', false, ['acid', 'bass', 'pad9', 'pad10', 'nameless']],
    ['name', true, ['pad10', 'pad9', 'bass', 'acid', 'nameless']],
    ['date', false, ['pad9', 'acid', 'pad10', 'nameless', 'bass']],
    ['date', true, ['nameless', 'pad10', 'pad9', 'acid', 'bass']],
    ['colour', false, ['bass', 'pad9', 'pad10', 'acid', 'nameless']],
    ['colour', true, ['nameless', 'acid', 'pad10', 'pad9', 'bass']],
    ['slot', false, ['nameless', 'pad9', 'pad10', 'acid', 'bass']],
    ['slot', true, ['acid', 'pad10', 'pad9', 'nameless', 'bass']],
  ] as [SortKey, boolean, string[]][])('by %s (reversed: %s)', (key, reversed, ids) => {
    expect(sorted(key, reversed)).toEqual(ids);
  });

  it('puts a red just below 360 degrees beside the reds above 0, before orange', () => {
    const reds: Row[] = [
      { id: 'orange', name: 'O', modifiedMs: null, colour: 0xfc00, slot: null },
      { id: 'warm red', name: 'W', modifiedMs: null, colour: 0xf880, slot: null },
      { id: 'cool red', name: 'C', modifiedMs: null, colour: 0xf803, slot: null },
    ];
    expect(sortRows(reds, 'colour', (r) => r).map((r) => r.id)).toEqual(['cool red', 'warm red', 'orange']);
  });
});
