// What placing a library WAV into a slot would give, for its row in the library pane.

import { t } from '../strings';
import { durationText } from './duration';
import { keptLength } from './kept-length';
import { noteName } from './note-name';
import type { LocalWavEntry, StorageKind } from './records';

const joined = (...parts: (string | null)[]): string => parts.filter((p) => p !== null).join(' · ');

export function importDescription(kind: StorageKind, e: LocalWavEntry): string {
  const note = noteName(e.f0);
  if (kind === 'sample') {
    const full = joined(note, durationText(e.frames, e.sample_rate, e.converted));
    const kept = keptLength(e);
    return kept === null ? full : t('sto.kept_length', { full, kept });
  }
  if (!e.converted) return e.frames === 16384 ? '64×256' : '64×128';
  if (note !== null) return `${note} · 64 cycles`;
  if (e.note.includes('sliced')) return '64 slices';
  if (e.note.includes('wavetable')) return `wavetable ${Math.round(e.frames / 2048)}×2048`;
  return '→ 64×128';
}
