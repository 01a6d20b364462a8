// The action column between the panes: which transfer buttons are enabled and what the note says.

import { keyed, type UiText } from '../common/text';
import { decodeName, listName, type PresetMeta } from '../preset';
import type { LibraryEntry } from './files/library-store';

export interface TransferInput {
  readonly synced: boolean;
  readonly listing: boolean;
  readonly slot: PresetMeta | null;
  readonly entry: LibraryEntry | null;
  // "← Slot" shows its confirm text (two-press armed).
  readonly toSlotArmed: boolean;
}

export interface TransferView {
  readonly toLibrary: boolean;
  readonly toSlot: boolean;
  // "Compare" of the selected slot (read afresh) with the selected library preset.
  readonly compare: boolean;
  readonly note: UiText | null;
  // The note is the armed warning.
  readonly warn: boolean;
}

export function transferView(input: TransferInput): TransferView {
  const { synced, listing, slot, entry } = input;
  const toSlot = synced && slot !== null && entry !== null;
  let note: UiText | null = null;
  if (input.toSlotArmed && slot) note = keyed('confirm.overwrite_slot', { n: slot.slot });
  else if (slot && entry) note = keyed('lib.note.place', { name: listName(decodeName(entry.vps)), n: slot.slot });
  const toLibrary = synced && slot !== null && !listing;
  return { toLibrary, toSlot, compare: toSlot && !listing, note, warn: input.toSlotArmed && slot !== null };
}
