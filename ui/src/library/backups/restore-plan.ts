// Restoring from a backup set: one row per manifest slot with what can be written, and the tally of Restore ALL.
//
// Images go to the slot numbers the manifest names. A row cannot be restored when its file is missing, when the
// file no longer matches the checksum taken at backup time (it would put a damaged sound on the pedal), or when
// the slot was empty at backup time (writing it would turn an empty slot into an "(unnamed)" preset).

import { EMPTY_SLOT } from '../../common/slots';
import { keyed, type UiText } from '../../common/text';
import { listName } from '../../preset';
import { type BackupFile, imageChecksum, type ManifestSlot } from './backup-set';

export type RestoreState = 'ready' | 'missing' | 'changed' | 'empty';


export interface RestoreRow {
  readonly slot: number;
  // The manifest's name, "(unnamed)", or "(empty)" for a slot that was empty.
  readonly name: string;
  readonly color: number;
  // The image to write; null unless the row is ready.
  readonly image: readonly number[] | null;
  readonly state: RestoreState;
  // Appended to the name of a row that cannot be chosen (shown dimmed).
  readonly suffix: UiText | null;
}

const SUFFIX: Readonly<Record<RestoreState, UiText | null>> = {
  ready: null,
  missing: keyed('restore.file_missing'),
  changed: keyed('restore.file_changed'),
  empty: null,
};

function stateOf(entry: ManifestSlot, image: readonly number[] | undefined): RestoreState {
  if (!entry.exists) return 'empty';
  if (!image) return 'missing';
  if (entry.crc16 !== null && imageChecksum(image) !== entry.crc16) return 'changed';
  return 'ready';
}

export function restoreRows(slots: readonly ManifestSlot[], files: readonly BackupFile[]): RestoreRow[] {
  const byName = new Map(files.map((f) => [f.file_name, f.vps]));
  return slots.map((entry) => {
    const image = entry.file === null ? undefined : byName.get(entry.file);
    const state = stateOf(entry, image);
    return {
      slot: entry.slot,
      name: state === 'empty' ? EMPTY_SLOT : listName(entry.name),
      color: entry.color,
      image: state === 'ready' && image ? image : null,
      state,
      suffix: SUFFIX[state],
    };
  });
}

export const restoreTo = (row: RestoreRow): UiText => keyed('restore.to', { n: row.slot, name: row.name });
export const restoredOne = (row: RestoreRow): UiText => keyed('restore.done_one', { n: row.slot, name: row.name });

// The status during Restore ALL: "restoring 5 / 128…" (the row being written, of the manifest's entries).
export const restoringText = (n: number, total: number): string => `restoring ${n} / ${total}…`;

export interface RestoreTally {
  readonly restored: number;
  readonly failed: number;
  readonly skipped: number;
}

export const NO_RESTORES: RestoreTally = { restored: 0, failed: 0, skipped: 0 };

export type RestoreOutcome = keyof RestoreTally;

// What Restore ALL does with a row that is not ready, without writing it.
export function outcomeWithoutWrite(row: RestoreRow): RestoreOutcome | null {
  if (row.state === 'ready') return null;
  return row.state === 'empty' ? 'skipped' : 'failed';
}

export const count = (t: RestoreTally, outcome: RestoreOutcome): RestoreTally => ({ ...t, [outcome]: t[outcome] + 1 });

// "Done: 125 restored", then ", 2 failed" and ", 1 empty slots left as they are" when there are any.
export function restoreSummary(t: RestoreTally): UiText[] {
  const parts: UiText[] = [keyed('restore.done_all', { ok: t.restored })];
  if (t.failed > 0) parts.push(keyed('restore.done_failed', { n: t.failed }));
  if (t.skipped > 0) parts.push(keyed('restore.done_skipped', { n: t.skipped }));
  return parts;
}
