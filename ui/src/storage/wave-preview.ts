// What the pedal will get from a WAV file (storage_local_preview, storage_slot_preview), and the pictures made
// of it: a table's 64 frames, a sample's peak overview.

import type { Parsed } from '../common/record';
import { isRecord } from '../common/record';
import { sampleOverview, tableToMorphFrames } from '../monitors/user-waves';
import type { SampleOverview } from '../monitors/wave-tables';
import type { StorageKind } from './records';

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

function int16Values(v: unknown): Int16Array | null {
  if (!Array.isArray(v) || v.length > MAX_SAMPLE_FRAMES) return null;
  const out = new Int16Array(v.length);
  for (let i = 0; i < v.length; i++) {
    const x: unknown = v[i];
    if (typeof x !== 'number' || !Number.isInteger(x) || x < -32768 || x > 32767) return null;
    out[i] = x;
  }
  return out;
}

export function parseWavePreview(v: unknown): Parsed<WavePreview> {
  const refused = (reason: string): Parsed<WavePreview> => ({ ok: false, reason: `wave preview ${reason}` });
  if (!isRecord(v)) return refused('is not a record');
  const { kind, note, f0, rate } = v;
  if (kind !== 'table' && kind !== 'sample') return refused('has no valid kind');
  if (typeof note !== 'string') return refused('has no valid note');
  if (f0 !== null && (typeof f0 !== 'number' || !Number.isFinite(f0))) return refused('has no valid f0');
  const samples = int16Values(v.samples);
  if (samples === null) return refused('has no valid samples');
  if (kind === 'table') {
    if (rate !== null) return refused('gives a table a rate');
    if (samples.length !== TABLE_VALUES) return refused(`has ${samples.length} table values, not ${TABLE_VALUES}`);
  } else if (typeof rate !== 'number' || !Number.isInteger(rate) || rate <= 0 || samples.length === 0) {
    return refused('has no playable sample');
  }
  return { ok: true, value: { kind, note, f0, rate, samples } };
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
