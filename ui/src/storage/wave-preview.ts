// What the pedal will get from a WAV file (storage_local_preview, storage_slot_preview), and the pictures made
// of it: a table's 64 frames, a sample's peak overview.

import { type Check, isNumberOrNull, isText, type Parsed, recordOf } from '../common/record';
import { sampleOverview, tableToMorphFrames } from '../monitors';
import type { SampleOverview } from '../monitors';
import { isStorageKind, type StorageKind } from './records';

export interface WavePreview {
  readonly kind: StorageKind;
  readonly note: string;
  readonly f0: number | null;
  // The rate the pedal plays a sample at; null for a table.
  readonly rate: number | null;
  // A table's 64 × 128 values, or the sample's frames, 16-bit.
  readonly samples: Int16Array;
}

const TABLE_VALUES = 8192;
// The sample slot's limit: the core never sends more.
const MAX_SAMPLE_FRAMES = 172032;

const isInt16 = (x: unknown): boolean => typeof x === 'number' && Number.isInteger(x) && x >= -32768 && x <= 32767;
const isSamples: Check<readonly number[]> = (v): v is readonly number[] =>
  Array.isArray(v) && v.length <= MAX_SAMPLE_FRAMES && v.every(isInt16);

const WAVE_PREVIEW = { kind: isStorageKind, note: isText, f0: isNumberOrNull, rate: isNumberOrNull, samples: isSamples };

export function parseWavePreview(v: unknown): Parsed<WavePreview> {
  const checked = recordOf(v, 'wave preview', WAVE_PREVIEW);
  if (!checked.ok) return checked;
  const { kind, note, f0, rate, samples } = checked.value;
  const refused = (reason: string): Parsed<WavePreview> => ({ ok: false, reason: `wave preview ${reason}` });
  if (kind === 'table') {
    if (rate !== null) return refused('gives a table a rate');
    if (samples.length !== TABLE_VALUES) return refused(`has ${samples.length} table values, not ${TABLE_VALUES}`);
  } else if (rate === null || !Number.isInteger(rate) || rate <= 0 || samples.length === 0) {
    return refused('has no playable sample');
  }
  return { ok: true, value: { kind, note, f0, rate, samples: Int16Array.from(samples) } };
}

// The picture a canvas draws of a preview.
export type WavePicture =
  | { readonly kind: 'table'; readonly frames: Int8Array }
  | { readonly kind: 'sample'; readonly length: number; readonly overview: SampleOverview };

export function wavePicture(p: WavePreview): WavePicture {
  if (p.kind === 'sample') return { kind: 'sample', length: p.samples.length, overview: sampleOverview(p.samples) };
  // parseWavePreview lets only 8192 table values through.
  const frames = tableToMorphFrames(p.samples) ?? new Int8Array(TABLE_VALUES);
  return { kind: 'table', frames };
}
