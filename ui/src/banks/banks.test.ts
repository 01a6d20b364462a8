import { describe, expect, it } from 'vitest';

import { afterWrite, assignWrite, bankSwitchWrite, missingMetas } from './bank-table';
import { bankGrid } from './bank-grid';
import { assignPosition, type Footswitch, litSwitch, positionSwitch, recallIndex } from './footswitch';
import { footswitchPress } from './footswitch-press';

// Bank A: C 10, L 11, R 12; bank B: C 20, L 21, R 22; bank C: C 30, L 31, R 32.
const table = { current_bank: 0, assigns: [10, 11, 12, 20, 21, 22, 30, 31, 32] };
const meta = (slot: number) => ({ slot, exists: slot !== 22, name: `P${slot}`, color: slot });

describe('footswitch numberings', () => {
  it.each([
    { fs: 'L', position: 1, recall: 0 },
    { fs: 'C', position: 0, recall: 1 },
    { fs: 'R', position: 2, recall: 2 },
  ] as const)('$fs', ({ fs, position, recall }) => {
    expect([assignPosition(0, fs), assignPosition(2, fs), recallIndex(fs)]).toEqual([position, 6 + position, recall]);
    expect(positionSwitch(3 + position)).toEqual({ bank: 1, fs });
  });

  it('lights the active switch only while not bypassed', () => {
    expect([litSwitch({ footswitch: 'R', bypassed: false }), litSwitch({ footswitch: 'R', bypassed: true })]).toEqual([
      'R',
      null,
    ]);
  });
});

describe('bank table writes', () => {
  it('assigns a slot in bank B while bank A is current without changing the bank', () => {
    const write = assignWrite(table, 1, 'L', 99);
    expect(write).toEqual({ currentBank: 255, assigns: [10, 11, 12, 20, 99, 22, 30, 31, 32] });
    expect(afterWrite(table, write)).toEqual({ current_bank: 0, assigns: write.assigns });
  });

  it('switches the bank with the same assigns', () => {
    const write = bankSwitchWrite(table, 2);
    expect(afterWrite(table, write)).toEqual({ current_bank: 2, assigns: table.assigns });
  });

  it('reads each missing meta once', () => {
    const t = { current_bank: 0, assigns: [1, 2, 1, 3, 3, 4, 5, 5, 2] };
    expect(missingMetas(t, (s) => s === 2)).toEqual([1, 3, 4, 5]);
  });
});

describe('footswitch buttons', () => {
  const ctx = { table, synced: true, sampleEditing: false };

  it('bypasses with the lit switch, then recalls it once it is no longer lit', () => {
    expect(footswitchPress('C', 'C', ctx)).toEqual({ kind: 'bypass' });
    expect(footswitchPress('C', null, ctx)).toEqual({ kind: 'recall', slot: 10, fs: 'C' });
    expect(footswitchPress('R', 'C', { ...ctx, table: { ...table, current_bank: 2 } })).toEqual({
      kind: 'recall',
      slot: 32,
      fs: 'R',
    });
  });

  it.each([
    { name: 'without a table', c: { ...ctx, table: null } },
    { name: 'offline', c: { ...ctx, synced: false } },
    { name: 'while sample editing', c: { ...ctx, sampleEditing: true } },
  ])('refuses $name', ({ c }) => {
    expect(footswitchPress('L', null, c).kind).toBe('refused');
  });
});

describe('bank grid', () => {
  const grid = (lit: Footswitch | null, playingBank: number | null, current = 0) =>
    bankGrid({
      table: { ...table, current_bank: current },
      meta: (s) => (s === 31 ? undefined : meta(s)),
      lit,
      playingBank,
      target: null,
    });

  it('lays out heads, rows and cells in L, C, R order', () => {
    const g = grid(null, null);
    expect(g.heads.map((h) => h.fs)).toEqual(['L', 'C', 'R']);
    expect(g.rows.map((r) => [r.head, r.current, r.cells.map((c) => c.text)])).toEqual([
      ['BANK A', true, ['011 P11', '010 P10', '012 P12']],
      ['BANK B', false, ['021 P21', '020 P20', '022 P22']],
      ['BANK C', false, ['031', '030 P30', '032 P32']],
    ]);
    // Empty slot 22 and slot 31 without a meta draw transparent chips.
    expect(g.rows.flatMap((r) => r.cells.filter((c) => c.color === null).map((c) => c.slot))).toEqual([22, 31]);
    expect(g.rows.map((r) => r.headTitle)).toEqual([
      { key: 'bank.current.title' },
      { key: 'bank.switch.title' },
      { key: 'bank.switch.title' },
    ]);
  });

  it('marks the lit switch in the playing bank, not the bank chosen since', () => {
    const lit = (g: ReturnType<typeof grid>) => g.rows.flatMap((r) => r.cells.filter((c) => c.lit).map((c) => c.text));
    expect(lit(grid('R', 1, 2))).toEqual(['▶ 022 P22']);
    expect(lit(grid('R', null, 2))).toEqual(['▶ 032 P32']);
    expect(lit(grid(null, 1))).toEqual([]);
    expect(grid('L', 0).heads.map((h) => h.ledOn)).toEqual([true, false, false]);
  });

  it('previews the slot selected in the picker in the target cell', () => {
    const g = bankGrid({ table, meta, lit: null, playingBank: null, target: { bank: 2, fs: 'C', selected: meta(77) } });
    const cell = g.rows[2]?.cells[1];
    expect([cell?.target, cell?.preview, cell?.text, cell?.color]).toEqual([true, true, '077 P77', 77]);
  });
});
