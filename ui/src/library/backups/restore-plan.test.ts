import { describe, expect, it } from 'vitest';

import { backupCheckText, backupSet, checkBackup, manifestSlots } from './backup-set';
import {
  restoringText,
  count,
  NO_RESTORES,
  outcomeWithoutWrite,
  type RestoreRow,
  restoreRows,
  restoreSummary,
  type RestoreTally,
} from './restore-plan';
import { testImage } from '../../common/test-image';

const images = [testImage('A'), testImage(''), testImage('C'), testImage('D'), testImage('E')];
const set = backupSet(
  images.map((image, slot) => ({ slot, image, exists: slot !== 1 })),
  0,
  null,
);

// What backup_read gives back: slot 2's file lost, slot 3's file altered since the backup.
const readBack = set.files
  .filter((f) => !f.file_name.startsWith('slot002'))
  .map((f) => (f.file_name.startsWith('slot003') ? { ...f, vps: testImage('D', 0, { 5: 1 }) } : f));

// Restore ALL as the page runs it, with a writer that fails for the given slots.
function restoreAll(rows: readonly RestoreRow[], failing: readonly number[]): RestoreTally {
  return rows.reduce(
    (t, row) => count(t, outcomeWithoutWrite(row) ?? (failing.includes(row.slot) ? 'failed' : 'restored')),
    NO_RESTORES,
  );
}

const keys = (texts: readonly unknown[]) => texts.map((t) => (t as { key: string }).key);

describe('restore', () => {
  const rows = restoreRows(manifestSlots(set.manifest), readBack);

  it('marks rows that cannot be restored and keeps the rest', () => {
    expect(rows.map((r) => [r.slot, r.name, r.state, r.image !== null])).toEqual([
      [0, 'A', 'ready', true],
      [1, '(empty)', 'empty', false],
      [2, 'C', 'missing', false],
      [3, 'D', 'changed', false],
      [4, 'E', 'ready', true],
    ]);
    expect(rows[0]?.image).toEqual(images[0]);
    expect(rows.map((r) => r.suffix)).toEqual([
      null,
      null,
      { key: 'restore.file_missing' },
      { key: 'restore.file_changed' },
      null,
    ]);
  });

  it('counts missing, changed and failed writes as failed, and empty slots as skipped', () => {
    const tally = restoreAll(rows, [4]);
    expect(tally).toEqual({ restored: 1, failed: 3, skipped: 1 });
    expect(restoreSummary(tally)).toEqual([
      { key: 'restore.done_all', args: { ok: 1 } },
      { key: 'restore.done_failed', args: { n: 3 } },
      { key: 'restore.done_skipped', args: { n: 1 } },
    ]);
    expect(keys(restoreSummary(restoreAll(rows.slice(0, 1), [])))).toEqual(['restore.done_all']);
  });

  it('restores every slot of an older set and fails only the missing file', () => {
    const older = JSON.stringify({
      slots: set.files.map((f, slot) => ({ slot, name: '', color: 0, file: f.file_name })),
    });
    const oldRows = restoreRows(manifestSlots(older), readBack);
    // Without checksums the altered file cannot be told apart; without `exists` slot 1 is restored as before.
    expect(oldRows.map((r) => r.state)).toEqual(['ready', 'ready', 'missing', 'ready', 'ready']);
    expect(restoreAll(oldRows, [])).toEqual({ restored: 4, failed: 1, skipped: 0 });
  });
});

describe('backup check', () => {
  it('verifies a set read back whole', () => {
    expect(backupCheckText(checkBackup(manifestSlots(set.manifest), set.files))).toEqual({
      key: 'bak.verified',
      args: { n: 5 },
    });
  });

  it('names the slots whose file is missing or changed', () => {
    const check = checkBackup(manifestSlots(set.manifest), readBack);
    expect(check).toEqual({ slots: 5, differing: [2, 3], unchecked: 0 });
    expect(backupCheckText(check)).toEqual({ key: 'bak.verify_failed', args: { slots: '2, 3' } });
  });

  it('says only the slot count for an older set without checksums', () => {
    const older = JSON.stringify({ slots: [{ slot: 0, name: 'A', color: 0, file: set.files[0]?.file_name }] });
    expect(backupCheckText(checkBackup(manifestSlots(older), set.files))).toEqual({ key: 'lib.slots_one', args: { n: 1 } });
  });
});

describe('Restore ALL progress', () => {
  it('counts the rows written, not the slot numbers', () => {
    expect(restoringText(3, 128)).toBe('restoring 3 / 128…');
  });
});
