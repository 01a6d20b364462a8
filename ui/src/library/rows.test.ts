import { describe, expect, it } from 'vitest';

import { entryInfo, slotInfo } from './info-lines';
import { libraryRow } from './files/library-row';
import { matchesSearch } from './row-list';
import { slotRow } from './slots/slot-row';
import { testImage } from '../common/test-image';
import { transferView } from './transfer';

const meta = (slot: number, exists: boolean, name: string, color = 0xf800) => ({ slot, exists, name, color });
const entry = (name: string, modified_ms = Date.UTC(2025, 0, 31, 23, 59)) => ({
  file_name: `${name || 'preset'}.vps`,
  path: `/lib/${name}.vps`,
  vps: testImage(name, 0x07e0),
  modified_ms,
});

describe('slot and library rows', () => {
  it.each([
    { m: meta(7, true, 'LEAD'), want: { number: '007', color: 0xf800, name: 'LEAD' } },
    { m: meta(12, true, ''), want: { number: '012', color: 0xf800, name: '(unnamed)' } },
    // An empty slot shows a transparent chip whatever colour its meta carries.
    { m: meta(127, false, 'OLD'), want: { number: '127', color: null, name: '(empty)' } },
  ])('slot $m.slot', ({ m, want }) => {
    expect(slotRow(m, null, null)).toMatchObject(want);
  });

  it('decodes library entries and dates them', () => {
    expect(libraryRow(entry(''), 'UTC')).toEqual({
      fileName: 'preset.vps',
      color: 0x07e0,
      name: '(unnamed)',
      date: '01/31, 11:59 PM',
    });
  });

  it('builds the INFO lines of both selections', () => {
    const row = slotRow(meta(3, true, 'PAD'), 3, null);
    expect(slotInfo(row)).toMatchObject({ name: 'PAD', where: 'DEVICE slot 003', updated: null });
    expect(entryInfo(entry('PAD'), 'UTC')).toMatchObject({
      where: 'LIBRARY PAD.vps — ',
      updated: { key: 'info.updated', args: { date: '01/31/2025, 11:59 PM' } },
    });
    expect(entryInfo(entry('PAD', 0)).updated).toBe('—');
  });
});

describe('search', () => {
  it.each([
    { row: '007 LEAD BANK A-C', query: '', shown: true },
    { row: '007 LEAD BANK A-C', query: '  lead ', shown: true },
    { row: '007 LEAD BANK A-C', query: 'bank a', shown: true },
    { row: '007 LEAD', query: 'PAD', shown: false },
    { row: 'my pad.vps', query: 'PAD.V', shown: true },
  ])('"$query" in "$row"', ({ row, query, shown }) => {
    expect(matchesSearch(row, query)).toBe(shown);
  });
});

describe('transfer buttons', () => {
  const slot = meta(9, true, 'X');
  const lib = entry('');
  it.each([
    { name: 'offline', input: { synced: false, slot, entry: lib }, want: [false, false, false, 'lib.note.place'] },
    { name: 'slot only', input: { slot, entry: null }, want: [true, false, false, null] },
    { name: 'while listing', input: { slot, entry: null, listing: true }, want: [false, false, false, null] },
    { name: 'both', input: { slot, entry: lib }, want: [true, true, true, 'lib.note.place'] },
    { name: 'both while listing', input: { slot, entry: lib, listing: true }, want: [false, true, false, 'lib.note.place'] },
    { name: 'armed', input: { slot, entry: lib, toSlotArmed: true }, want: [true, true, true, 'confirm.overwrite_slot'] },
    { name: 'entry only', input: { slot: null, entry: lib }, want: [false, false, false, null] },
  ])('$name', ({ input, want }) => {
    const v = transferView({ synced: true, listing: false, toSlotArmed: false, ...input });
    const note = v.note === null || typeof v.note === 'string' ? v.note : v.note.key;
    expect([v.toLibrary, v.toSlot, v.compare, note]).toEqual(want);
  });

  it('names the entry, or "(unnamed)", and the slot in the note', () => {
    const v = transferView({ synced: true, listing: false, slot, entry: lib, toSlotArmed: false });
    expect(v.note).toEqual({ key: 'lib.note.place', args: { name: '(unnamed)', n: 9 } });
  });
});
