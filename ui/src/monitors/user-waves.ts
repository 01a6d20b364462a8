// The user's own waves in the pedal's TABLE1–10 and SAMPLE1–10 slots: what the storage listing named them,
// and their converted audio turned into the shapes the previews draw.

import { isTextOrNull } from '../common/record';
import { FRAME_LENGTH, MORPH_FRAMES, OVERVIEW_COLUMNS, type SampleOverview } from './wave-tables';

// The last storage listing of each kind: 10 file names or nulls (empty slot); absent before any listing.
export interface UserWaveLists {
  readonly table?: readonly (string | null)[] | null;
  readonly sample?: readonly (string | null)[] | null;
}

// A stored listing (JSON, 10 file names or nulls); null when it is missing or not such a list.
export function parseUserWaveList(text: string | null): (string | null)[] | null {
  let value: unknown;
  try {
    value = text === null ? null : JSON.parse(text);
  } catch {
    return null;
  }
  return Array.isArray(value) && value.length === 10 && value.every(isTextOrNull) ? value : null;
}

export const FIRST_USER_TABLE = 80;
export const FIRST_USER_SAMPLE = 90;

// The slot's file name without ".wav"; null for a slot known to be empty; undefined when nothing is known.
export function userWaveName(lists: UserWaveLists, wave: number): string | null | undefined {
  const list = wave >= FIRST_USER_SAMPLE ? lists.sample : lists.table;
  const slot = wave - (wave >= FIRST_USER_SAMPLE ? FIRST_USER_SAMPLE : FIRST_USER_TABLE);
  if (wave < FIRST_USER_TABLE || slot > 9 || !list) return undefined;
  const name = list[slot];
  return typeof name === 'string' ? name.replace(/\.wav$/i, '') : name;
}

const TABLE_VALUES = MORPH_FRAMES * FRAME_LENGTH;

// A converted table (64 frames × 128 samples, 16-bit) as morph frames of -127..127; null when it is not
// exactly 8,192 samples.
export function tableToMorphFrames(samples: ArrayLike<number>, out = new Int8Array(TABLE_VALUES)): Int8Array | null {
  if (samples.length !== TABLE_VALUES) return null;
  for (let i = 0; i < TABLE_VALUES; i++) {
    const v = Math.round(((samples[i] ?? 0) * 127) / 32767);
    out[i] = Math.min(Math.max(v, -127), 127);
  }
  return out;
}

const UPPER = 71;
const LOWER = 73;

// The peaks of a 16-bit sample in 128 equal columns; a sample shorter than 128 frames repeats its frames.
export function sampleOverview(
  samples: ArrayLike<number>,
  out: SampleOverview = { upper: new Int8Array(OVERVIEW_COLUMNS), lower: new Int8Array(OVERVIEW_COLUMNS) },
): SampleOverview {
  const n = samples.length;
  for (let c = 0; c < OVERVIEW_COLUMNS; c++) {
    const start = Math.floor((c * n) / OVERVIEW_COLUMNS);
    const end = Math.max(Math.floor(((c + 1) * n) / OVERVIEW_COLUMNS), start + 1);
    let hi = 0;
    let lo = 0;
    for (let i = start; i < end && i < n; i++) {
      const v = samples[i] ?? 0;
      if (v > hi) hi = v;
      if (v < lo) lo = v;
    }
    out.upper[c] = Math.min(Math.round((hi / 32767) * UPPER), UPPER);
    out.lower[c] = -Math.min(Math.round((-lo / 32768) * LOWER), LOWER);
  }
  return out;
}
