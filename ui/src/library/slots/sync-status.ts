// How each device slot stands against the library, for a mark in the slot list:
// - "edited": the slot being edited here, with changes not yet saved;
// - "same": a library file holds exactly the slot's image;
// - "differs": a library file has the slot's name but other contents;
// - "unchecked": a library file has the slot's name and colour, but the slot's image has not been read;
// - "none": no library file has its name (and empty slots).
// Slot metas carry only the name and colour, so "same" needs the slot's image; the page keeps the images it
// has read (a backup reads them all) and drops a slot's image whenever it writes that slot.

import { decodeName, type Image, presetColor, type PresetMeta } from '../../preset';
import type { LibraryEntry } from '../files/library-store';

export type SyncStatus = 'edited' | 'same' | 'differs' | 'unchecked' | 'none';

export interface SyncInput {
  readonly metas: Iterable<PresetMeta>;
  readonly images: ReadonlyMap<number, Image>;
  readonly library: readonly LibraryEntry[];
  // The current slot while the sound is unsaved, else null.
  readonly editedSlot: number | null;
}

const sameBytes = (a: Image, b: Image): boolean => a.length === b.length && a.every((v, i) => v === b[i]);

// The core decodes meta names with U+FFFD where the display shows "·"; both become "·" for comparing.
const comparable = (name: string): string => name.replace(/[^\x20-\x7e]/g, '·');

export function syncStatuses(input: SyncInput): Map<number, SyncStatus> {
  const byName = new Map<string, LibraryEntry[]>();
  for (const e of input.library) {
    const name = decodeName(e.vps);
    if (name !== '') byName.set(name, [...(byName.get(name) ?? []), e]);
  }
  const statusOf = (meta: PresetMeta): SyncStatus => {
    if (meta.slot === input.editedSlot) return 'edited';
    if (!meta.exists) return 'none';
    const image = input.images.get(meta.slot);
    if (image && input.library.some((e) => sameBytes(e.vps, image))) return 'same';
    const named = byName.get(image ? decodeName(image) : comparable(meta.name)) ?? [];
    if (named.length === 0) return 'none';
    // A colour that differs from every same-named file proves a difference without the image.
    if (image || named.every((e) => presetColor(e.vps) !== meta.color)) return 'differs';
    return 'unchecked';
  };
  return new Map([...input.metas].map((meta) => [meta.slot, statusOf(meta)]));
}
