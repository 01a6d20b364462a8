// The two sounds a difference is shown between: where each one comes from, and where "Take this" may write it.

import { slotNumber } from '../common/slots';
import { keyed, type UiText } from '../common/text';
import type { Image } from '../preset';

// Where a sound is kept, so that another can be written over it.
export type SideStore = { readonly kind: 'slot'; readonly slot: number } | { readonly kind: 'file'; readonly file: string };

export interface DiffSide {
  readonly image: Image;
  // Beside the name in the dialog's head: "slot 012", "BIG_SAW.vps", "edited, unsaved".
  readonly source: UiText;
  // The sound being edited: "Take this" from it is the header's Overwrite, so the unsaved mark follows.
  readonly live: boolean;
  // Null for a sound kept nowhere (the edited one, A/B's reference): nothing is taken into it, "Hear" plays it.
  readonly store: SideStore | null;
  // The library file the editor names once "Hear" has loaded this side.
  readonly hearFile: string | null;
}

export const slotSide = (slot: number, image: Image): DiffSide => ({
  image,
  source: keyed('diff.source.slot', { n: slotNumber(slot) }),
  live: false,
  store: { kind: 'slot', slot },
  hearFile: null,
});

export const fileSide = (file: string, image: Image): DiffSide => ({
  image,
  source: file,
  live: false,
  store: { kind: 'file', file },
  hearFile: file,
});

// The sound being edited against what Overwrite would replace: the loaded library file, else the current slot.
export function storedSide(image: Image, file: string | null, slot: number | null): DiffSide {
  if (file !== null) return { ...fileSide(file, image), source: keyed('diff.source.stored', { where: file }) };
  if (slot !== null) return { ...slotSide(slot, image), source: keyed('diff.source.stored', { where: slotNumber(slot) }) };
  return { image, source: keyed('diff.source.stored_nowhere'), live: false, store: null, hearFile: null };
}

export const editedSide = (image: Image, loadedFile: string | null): DiffSide => ({
  image,
  source: keyed('diff.source.edited'),
  live: true,
  store: null,
  hearFile: loadedFile,
});

// A sound kept nowhere but in the editor's A/B memory.
export const namedSide = (image: Image, source: UiText, hearFile: string | null): DiffSide => ({
  image,
  source,
  live: false,
  store: null,
  hearFile,
});

const sameStore = (a: SideStore | null, b: SideStore | null): boolean =>
  a !== null && b !== null && (a.kind === 'slot' ? b.kind === 'slot' && a.slot === b.slot : b.kind === 'file' && a.file === b.file);

// Where "Take this" on `from` writes: over the other side's store, unless that is nowhere or `from`'s own.
export const takeInto = (from: DiffSide, other: DiffSide): SideStore | null =>
  other.store === null || sameStore(from.store, other.store) ? null : other.store;

export const takeConfirm = (store: SideStore): UiText =>
  store.kind === 'slot'
    ? keyed('diff.take.confirm_slot', { n: slotNumber(store.slot) })
    : keyed('diff.take.confirm_file', { file: store.file });
