import { describe, expect, it } from 'vitest';

import { clickRow, emptySelection, keepShown, type Modifiers, selectAll, type Selection, selectedInOrder } from './selection';

const PLAIN: Modifiers = { shift: false, toggle: false };
const SHIFT: Modifiers = { shift: true, toggle: false };
const TOGGLE: Modifiers = { shift: false, toggle: true };
const BOTH: Modifiers = { shift: true, toggle: true };

const rows = [10, 11, 12, 13, 14, 15];
const sel = (keys: number[], anchor: number | null): Selection<number> => ({ keys: new Set(keys), anchor });
const run = (clicks: [number, Modifiers][], start = emptySelection<number>(), shown = rows) =>
  clicks.reduce((s, [k, m]) => clickRow(s, shown, k, m), start);

describe('clicking rows', () => {
  it.each([
    ['a click picks one row', [[12, PLAIN]], [12], 12],
    ['a second click replaces it', [[12, PLAIN], [14, PLAIN]], [14], 14],
    ['Shift-click takes the range from the anchor down', [[11, PLAIN], [14, SHIFT]], [11, 12, 13, 14], 11],
    ['Shift-click takes the range from the anchor up', [[14, PLAIN], [11, SHIFT]], [11, 12, 13, 14], 14],
    ['a second Shift-click redraws the range from the same anchor', [[12, PLAIN], [15, SHIFT], [10, SHIFT]], [10, 11, 12], 12],
    ['Shift-click with nothing clicked yet picks that row', [[13, SHIFT]], [13], 13],
    ['Ctrl/Cmd-click adds a row', [[10, PLAIN], [13, TOGGLE]], [10, 13], 13],
    ['Ctrl/Cmd-click removes a selected row', [[10, PLAIN], [13, TOGGLE], [10, TOGGLE]], [13], 10],
    ['Ctrl/Cmd-Shift-click adds the range to the selection', [[15, PLAIN], [10, TOGGLE], [12, BOTH]], [10, 11, 12, 15], 10],
    ['Shift-click after a toggle ranges from the toggled row', [[10, PLAIN], [14, TOGGLE], [12, SHIFT]], [12, 13, 14], 14],
  ] as [string, [number, Modifiers][], number[], number][])('%s', (_, clicks, keys, anchor) => {
    const s = run(clicks);
    expect([...s.keys].sort((a, b) => a - b)).toEqual(keys);
    expect(s.anchor).toBe(anchor);
  });

  it('ignores a click on a row that is not shown', () => {
    const start = sel([11], 11);
    expect(clickRow(start, rows, 99, PLAIN)).toBe(start);
  });

  it('ranges over the shown rows only: rows the filter hides between them stay out', () => {
    const shown = [10, 12, 15];
    expect([...run([[10, PLAIN], [15, SHIFT]], emptySelection(), shown).keys]).toEqual([10, 12, 15]);
  });
});

describe('Ctrl/Cmd-A', () => {
  it('selects every shown row and none of the hidden ones', () => {
    const s = selectAll(sel([11], 11), [12, 13]);
    expect([...s.keys]).toEqual([12, 13]);
    expect(s.anchor).toBe(12);
  });

  it('keeps a shown anchor, and gives an empty list an empty selection', () => {
    expect(selectAll(sel([13], 13), rows).anchor).toBe(13);
    expect(selectAll(sel([13], 13), [])).toEqual({ keys: new Set(), anchor: null });
  });
});

describe('across a filter', () => {
  it('drops the rows the filter hides, and the anchor with them', () => {
    const s = keepShown(sel([10, 12, 14], 12), [10, 11, 14]);
    expect([...s.keys]).toEqual([10, 14]);
    expect(s.anchor).toBeNull();
  });

  it('does not bring hidden rows back when the filter is cleared', () => {
    const filtered = keepShown(sel([10, 12], 10), [10]);
    expect([...keepShown(filtered, rows).keys]).toEqual([10]);
  });

  it('hands back the same selection when nothing was hidden, so the page can skip a redraw', () => {
    const start = sel([10, 12], 12);
    expect(keepShown(start, rows)).toBe(start);
  });

  it('gives the selection in display order for a bulk action', () => {
    expect(selectedInOrder(sel([14, 10, 12], 14), [14, 12, 11, 10])).toEqual([14, 12, 10]);
  });
});
