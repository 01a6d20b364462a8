// The action column of a storage kind: which buttons are enabled and what the note between the panes says.

import { keyed, type UiText } from '../common/text';
import { armedShowing, type TwoPress } from '../common/two-press';
import { keptLength } from './kept-length';
import type { LocalWavEntry, StorageKind, StorageSlot } from './records';
import { slotLabel } from './slot-rows';

export type TableMethod = 'auto' | 'slice' | 'pitch';

export const TABLE_METHOD_KEY = 'storage.tableMethod';

// The stored method; anything else counts as auto.
export const tableMethod = (stored: string | null): TableMethod =>
  stored === 'slice' || stored === 'pitch' ? stored : 'auto';

export interface StorageSelection {
  readonly kind: StorageKind;
  readonly sel: StorageSlot | null;
  readonly selLocal: LocalWavEntry | null;
  // The two-press states of "← Slot" and "Delete…".
  readonly importArmed: TwoPress;
  readonly deleteArmed: TwoPress;
}

export interface StorageButtons {
  readonly toLibrary: boolean;
  readonly toSlot: boolean;
  readonly del: boolean;
  readonly note: UiText | null;
  // The note is an armed confirmation, shown as a warning.
  readonly warn: boolean;
}

export function storageButtons(s: StorageSelection, now: number): StorageButtons {
  const { sel, selLocal } = s;
  const toSlot = sel !== null && selLocal !== null && selLocal.importable;
  const label = sel ? slotLabel(s.kind, sel.slot) : '';
  const armed = sel ? armedShowing({ import: s.importArmed, delete: s.deleteArmed }, now) : null;
  // A sample longer than a slot is cut: the player hears of it before placing it.
  const kept = s.kind === 'sample' && selLocal ? keptLength(selLocal) : null;
  let note: UiText | null = null;
  if (armed === 'import') note = kept ? keyed('confirm.replace_kept', { label, kept }) : keyed('confirm.replace', { label });
  else if (armed === 'delete') note = keyed('sto.note.delete', { slot: label });
  else if (toSlot) {
    const name = selLocal.file_name;
    note = kept ? keyed('sto.note.place_kept', { name, slot: label, kept }) : keyed('sto.note.place', { name, slot: label });
  }
  return {
    toLibrary: sel !== null && sel.wav !== null,
    toSlot,
    del: sel !== null && (sel.wav !== null || sel.extra_files.length > 0),
    note,
    warn: armed !== null,
  };
}
