// Pictures of the user's own waves (TABLE1–10, SAMPLE1–10), kept between runs: the storage page makes them
// from the converted files when it lists the drive, the previews draw them. Stored as JSON, one array of 10
// entries (slots 1–10) per kind; anything that does not read back exactly as written counts as unknown.

import { hasFields, intListOf, isCount, isText } from '../common/record';
import { userWavesKey } from '../storage';
import type { UserWaves } from './osc-preview';
import { type UserWaveLists, parseUserWaveList } from './user-waves';
import { FRAME_LENGTH, MORPH_FRAMES, OVERVIEW_COLUMNS } from './wave-tables';

export type UserWaveKind = 'table' | 'sample';

export const USER_WAVE_SLOTS = 10;
const TABLE_VALUES = MORPH_FRAMES * FRAME_LENGTH;

// `name` is the slot's file name as the storage listing gives it (the ".wav" ending may be left on).

// 64 frames × 128 values -127..127, frame f at f × 128 (the morph view's format).
export interface UserTablePicture {
  readonly name: string;
  readonly frames: Int8Array;
}

// The sample's length in frames and its peaks in 128 columns: upper 0..71, lower -73..0.
export interface UserSamplePicture {
  readonly name: string;
  readonly length: number;
  readonly upper: Int8Array;
  readonly lower: Int8Array;
}

export interface UserWavePictureOf {
  readonly table: UserTablePicture;
  readonly sample: UserSamplePicture;
}

export type UserWavePictures<K extends UserWaveKind> = readonly (UserWavePictureOf[K] | null)[];

export const userWavePicturesKey = (kind: UserWaveKind): string => `userWavePictures.${kind}`;

const TABLE = { name: isText, frames: intListOf(TABLE_VALUES, -127, 127) };
const SAMPLE = {
  name: isText,
  length: isCount,
  upper: intListOf(OVERVIEW_COLUMNS, 0, 71),
  lower: intListOf(OVERVIEW_COLUMNS, -73, 0),
};

function parseTable(v: unknown): UserTablePicture | null {
  return hasFields(v, TABLE) ? { name: v.name, frames: Int8Array.from(v.frames) } : null;
}

function parseSample(v: unknown): UserSamplePicture | null {
  if (!hasFields(v, SAMPLE)) return null;
  return { name: v.name, length: v.length, upper: Int8Array.from(v.upper), lower: Int8Array.from(v.lower) };
}

const PARSERS: { readonly [K in UserWaveKind]: (v: unknown) => UserWavePictureOf[K] | null } = {
  table: parseTable,
  sample: parseSample,
};

// The stored text read back: always 10 entries, each a picture or null. A malformed entry is null on its
// own; text that is not a 10-entry array makes all of them null.
export function parseUserWavePictures<K extends UserWaveKind>(kind: K, text: string | null): UserWavePictures<K> {
  let value: unknown = null;
  try {
    value = text === null ? null : JSON.parse(text);
  } catch {
    value = null;
  }
  const entries: readonly unknown[] = Array.isArray(value) && value.length === USER_WAVE_SLOTS ? value : [];
  const parse = PARSERS[kind];
  return Array.from({ length: USER_WAVE_SLOTS }, (_, i) => parse(entries[i]));
}

function serialise(entry: UserTablePicture | UserSamplePicture | null): unknown {
  if (!entry) return null;
  if ('frames' in entry) return { name: entry.name, frames: Array.from(entry.frames) };
  return { name: entry.name, length: entry.length, upper: Array.from(entry.upper), lower: Array.from(entry.lower) };
}

const storage = (): Storage | null => {
  try {
    return globalThis.localStorage;
  } catch {
    return null;
  }
};

// Entries past the tenth are dropped and missing ones stored as null. A storage that refuses (quota,
// private mode) costs the pictures, never the listing that made them.
export function saveUserWavePictures<K extends UserWaveKind>(kind: K, entries: UserWavePictures<K>): void {
  const list = Array.from({ length: USER_WAVE_SLOTS }, (_, i) => serialise(entries[i] ?? null));
  try {
    storage()?.setItem(userWavePicturesKey(kind), JSON.stringify(list));
  } catch {
    // The previews fall back to the file names.
  }
}

function stored(key: string): string | null {
  try {
    return storage()?.getItem(key) ?? null;
  } catch {
    return null;
  }
}

export function loadUserWavePictures<K extends UserWaveKind>(kind: K): UserWavePictures<K> {
  return parseUserWavePictures(kind, stored(userWavePicturesKey(kind)));
}

const stem = (name: string): string => name.replace(/\.wav$/i, '');

// A picture counts only for the file the last listing found in its slot, so a stale one never shows.
function matching<P extends { readonly name: string }>(pictures: readonly (P | null)[], names: UserWaveLists['table']): (P | null)[] {
  return Array.from({ length: USER_WAVE_SLOTS }, (_, i) => {
    const picture = pictures[i] ?? null;
    const name = names?.[i];
    return picture && typeof name === 'string' && stem(name) === stem(picture.name) ? picture : null;
  });
}

// What the previews and the morph view draw of the user's slots.
export function userWavesOf(
  lists: UserWaveLists,
  tables: UserWavePictures<'table'>,
  samples: UserWavePictures<'sample'>,
): UserWaves {
  return {
    lists,
    tableFrames: matching(tables, lists.table).map((p) => p?.frames ?? null),
    sampleOverviews: matching(samples, lists.sample),
  };
}

let last: { readonly texts: readonly (string | null)[]; readonly waves: UserWaves } | null = null;

// The user's slots as local storage holds them now. The same object comes back while nothing stored changed,
// so a caller can tell a change by identity; the pictures are parsed again only then.
export function storedUserWaves(): UserWaves {
  const texts = [stored(userWavesKey('table')), stored(userWavesKey('sample')), stored(userWavePicturesKey('table')), stored(userWavePicturesKey('sample'))];
  if (last?.texts.every((text, i) => text === texts[i])) return last.waves;
  const [table = null, sample = null, tables = null, samples = null] = texts;
  const lists = { table: parseUserWaveList(table), sample: parseUserWaveList(sample) };
  const waves = userWavesOf(lists, parseUserWavePictures('table', tables), parseUserWavePictures('sample', samples));
  last = { texts, waves };
  return waves;
}
