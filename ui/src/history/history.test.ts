import { describe, expect, it } from 'vitest';
import { shownText } from '../common/text';
import { writeOp } from '../common/write-op';
import { causeText } from './cause-text';
import { parseHistoryList } from './history-entry';
import { differingParams } from './param-count';
import { versionTime } from './version-time';

const ZONE = 'Europe/Berlin';
// 2027-01-04 15:30 in Berlin.
const NOW = Date.UTC(2027, 0, 4, 14, 30);

describe('version time', () => {
  it.each([
    [Date.UTC(2027, 0, 4, 13, 2), 'today 14:02'],
    [Date.UTC(2027, 0, 3, 23, 10), 'today 00:10'],
    [Date.UTC(2027, 0, 3, 22, 50), 'yesterday 23:50'],
    [Date.UTC(2027, 0, 1, 9, 0), '3 days ago'],
    [Date.UTC(2026, 11, 29, 9, 0), '6 days ago'],
    [Date.UTC(2026, 11, 28, 9, 0), '2026-12-28'],
    [NOW + 60_000, 'today 15:31'],
  ])('%d reads %s', (at, text) => {
    expect(shownText(versionTime(at, NOW, ZONE))).toBe(text);
  });

  it('counts calendar days across a clock change', () => {
    // 2026-03-29 has 23 hours in Berlin: the 28th at 23:30 is still "yesterday" on the 29th at 23:30.
    expect(shownText(versionTime(Date.UTC(2026, 2, 28, 22, 30), Date.UTC(2026, 2, 29, 21, 30), ZONE))).toBe('yesterday 23:30');
  });
});

describe('cause text', () => {
  it.each([
    [writeOp('overwrite'), 'preset_write', 'Overwrite'],
    [writeOp('save_as'), 'preset_write', 'Save As'],
    [writeOp('slot_from', 'BIG_SAW.vps'), 'preset_write', '← Slot from BIG_SAW.vps'],
    [writeOp('restore_all', '20270103_201500'), 'preset_write', 'Restore ALL 20270103_201500'],
    [writeOp('restore', '20270103_201500'), 'preset_write', 'Restore 20270103_201500'],
    [writeOp('file_overwrite'), 'library_overwrite', 'Overwrite'],
    [writeOp('undo'), 'preset_write', 'Undo'],
    ['preset_write:1767225600000:0a1b2c3d', 'preset_write', 'Slot write'],
    ['library_rename:1767225600000:0a1b2c3d', 'library_rename', 'Rename'],
    ['library_delete:1:0a1b2c3d', 'library_delete', 'Delete'],
    ['my-script', 'tool_x', 'tool_x'],
  ])('%s by %s reads %s', (op, cause, text) => {
    expect(shownText(causeText(op, cause))).toBe(text);
  });
});

describe('differing parameters', () => {
  const base = Array.from({ length: 256 }, () => 0);
  const withBytes = (changes: Record<number, number>): number[] => base.map((v, i) => changes[i] ?? v);
  it('counts parameter bytes only, not the name', () => {
    expect(differingParams(base, base)).toBe(0);
    expect(differingParams(base, withBytes({ 0: 5, 1: 7 }))).toBe(2);
    // Bytes of the name (and the padding around it) are not parameters.
    const nameOnly = withBytes(Object.fromEntries(Array.from({ length: 256 }, (_, i) => [i, 1])));
    expect(differingParams(base, nameOnly)).toBeLessThan(256);
  });
});

describe('history list', () => {
  const entry = {
    at_ms: 1,
    target: 'slot:5',
    cause: 'preset_write',
    op: 'x',
    before: 'a'.repeat(64),
    after: null,
    name: 'BIG SAW',
    color: 3,
  };
  it('takes entries and refuses a broken hash', () => {
    expect(parseHistoryList([entry]).ok).toBe(true);
    expect(parseHistoryList([{ ...entry, before: 'A'.repeat(64) }])).toEqual({ ok: false, reason: 'history entry 0 has no valid before' });
    expect(parseHistoryList({})).toEqual({ ok: false, reason: 'history entry list is not an array' });
  });
});
