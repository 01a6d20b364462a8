// The same sound wherever it is: which slots and library files hold one sound (by fingerprint, so a renamed copy
// counts), which slot and library file share a name but not the sound, and what "Keep one" deletes.

import { slotNumber } from '../common/slots';
import { keyed, type UiText } from '../common/text';
import { type Fingerprint, type Image, decodeName, fingerprint } from '../preset';

export interface SlotSound {
  readonly slot: number;
  readonly image: Image;
}

export interface LibrarySound {
  readonly fileName: string;
  readonly image: Image;
}

export type Place = { readonly kind: 'slot'; readonly slot: number } | { readonly kind: 'file'; readonly fileName: string };

export interface SameSound {
  // Two or more: the slots by number, then the files in the order given.
  readonly places: readonly Place[];
}

export interface NameClash {
  readonly slot: number;
  readonly fileName: string;
  // The name both show.
  readonly name: string;
}

export interface Duplicates {
  // In the order of their first place.
  readonly groups: readonly SameSound[];
  readonly clashes: readonly NameClash[];
  readonly bySlot: ReadonlyMap<number, SameSound>;
  readonly byFile: ReadonlyMap<string, SameSound>;
  readonly clashingSlots: ReadonlySet<number>;
  readonly clashingFiles: ReadonlySet<string>;
}

// A slot or file with what is compared of it.
interface Entry<P extends Place = Place> {
  readonly place: P;
  readonly print: Fingerprint;
  readonly name: string;
}

const entry = <P extends Place>(place: P, image: Image): Entry<P> => ({ place, print: fingerprint(image), name: decodeName(image) });

function pushTo<K, V>(map: Map<K, V[]>, key: K, value: V): void {
  const list = map.get(key);
  if (list) list.push(value);
  else map.set(key, [value]);
}

// slots: the slots whose images are known and hold a stored preset; files: the library, each file name once.
export function findDuplicates(slots: readonly SlotSound[], files: readonly LibrarySound[]): Duplicates {
  const slotEntries = [...slots]
    .sort((a, b) => a.slot - b.slot)
    .map((s) => entry({ kind: 'slot', slot: s.slot } as const, s.image));
  const fileEntries = files.map((f) => entry({ kind: 'file', fileName: f.fileName } as const, f.image));

  const byPrint = new Map<Fingerprint, Place[]>();
  for (const e of [...slotEntries, ...fileEntries]) pushTo(byPrint, e.print, e.place);
  const groups: SameSound[] = [];
  const bySlot = new Map<number, SameSound>();
  const byFile = new Map<string, SameSound>();
  for (const places of byPrint.values()) {
    if (places.length < 2) continue;
    const group = { places };
    groups.push(group);
    for (const p of places) {
      if (p.kind === 'slot') bySlot.set(p.slot, group);
      else byFile.set(p.fileName, group);
    }
  }

  // Nameless sounds all read "(unnamed)": sharing that is no clash.
  const filesByName = new Map<string, (typeof fileEntries)[number][]>();
  for (const e of fileEntries) if (e.name !== '') pushTo(filesByName, e.name, e);
  const clashes: NameClash[] = [];
  for (const s of slotEntries) {
    if (s.name === '') continue;
    for (const f of filesByName.get(s.name) ?? []) {
      if (f.print !== s.print) clashes.push({ slot: s.place.slot, fileName: f.place.fileName, name: s.name });
    }
  }
  return {
    groups,
    clashes,
    bySlot,
    byFile,
    clashingSlots: new Set(clashes.map((c) => c.slot)),
    clashingFiles: new Set(clashes.map((c) => c.fileName)),
  };
}

const samePlace = (a: Place, b: Place): boolean =>
  a.kind === 'slot' ? b.kind === 'slot' && a.slot === b.slot : b.kind === 'file' && a.fileName === b.fileName;

const groupOf = (d: Duplicates, place: Place): SameSound | undefined =>
  place.kind === 'slot' ? d.bySlot.get(place.slot) : d.byFile.get(place.fileName);

export const placeText = (place: Place): UiText =>
  place.kind === 'slot' ? keyed('dup.same_slot', { n: slotNumber(place.slot) }) : keyed('dup.same_file', { file: place.fileName });

// For a row of either list: where else its sound is ("= BIG_SAW.vps", "= slot 012"), at most `limit` of them
// and then "+2 more"; empty when nowhere else. Looks at no more than `limit` places however big the group.
export function alsoAt(d: Duplicates, place: Place, limit = 3): UiText[] {
  const places = groupOf(d, place)?.places ?? [];
  const shown: UiText[] = [];
  for (const p of places) {
    if (shown.length === limit) break;
    if (!samePlace(p, place)) shown.push(placeText(p));
  }
  // The row's own place is one of the group's.
  const more = places.length - 1 - shown.length;
  return more > 0 ? [...shown, keyed('dup.more', { n: more })] : shown;
}

const NAME_CLASH: UiText = keyed('dup.name_clash');

// "same name, different sound" for a slot or file that shares its name with a file or slot of another sound.
export function nameClashMark(d: Duplicates, place: Place): UiText | null {
  const clashing = place.kind === 'slot' ? d.clashingSlots.has(place.slot) : d.clashingFiles.has(place.fileName);
  return clashing ? NAME_CLASH : null;
}

export interface KeepOne {
  readonly keep: string;
  // The group's other library files; slots are never deleted here.
  readonly remove: readonly string[];
}

// What "Keep one" deletes when the user keeps `keep` of the group; null when `keep` is not one of its files,
// so nothing can be deleted by mistake.
export function keepOne(group: SameSound, keep: string): KeepOne | null {
  const files = group.places.flatMap((p) => (p.kind === 'file' ? [p.fileName] : []));
  if (!files.includes(keep)) return null;
  return { keep, remove: files.filter((f) => f !== keep) };
}

export function keepOneConfirm(plan: KeepOne): UiText {
  return plan.remove.length === 1
    ? keyed('dup.keep_one.confirm_one', { file: plan.keep })
    : keyed('dup.keep_one.confirm', { file: plan.keep, n: plan.remove.length });
}
