// How much of a sample a slot keeps, read from the conversion's own note: the core trims a long sample to what
// the pedal holds and says how many samples it kept.

import { durationText } from './duration';
import type { LocalWavEntry } from './records';

const TRIMMED = /trimmed to first (\d+) samples/;
const RESAMPLED = /\d+Hz→(\d+)Hz/;

// The rate the kept samples play at: the resampling's target when the note names one, half the rate after the
// 44.1 and 48 kHz decimation, else the file's own.
function keptRate(e: LocalWavEntry): number {
  const resampled = RESAMPLED.exec(e.note);
  if (resampled) return Number(resampled[1]);
  return e.sample_rate === 44100 || e.sample_rate === 48000 ? e.sample_rate / 2 : e.sample_rate;
}

// The kept playing time ("7.8s"), or null when the whole sample fits.
export function keptLength(e: LocalWavEntry): string | null {
  if (!e.importable) return null;
  const trimmed = TRIMMED.exec(e.note);
  if (!trimmed) return null;
  return durationText(Number(trimmed[1]), keptRate(e), true);
}
