import { describe, expect, it } from 'vitest';

import { durationText } from './duration';
import { importDescription } from './import-description';
import { keptLength } from './kept-length';
import { noteName, pitchFromComment } from './note-name';
import type { LocalWavEntry } from './records';

describe('note names', () => {
  it.each([
    { hz: 440, note: 'A4' },
    { hz: 261.63, note: 'C4' },
    { hz: 82.41, note: 'E2' },
    { hz: 452, note: 'A4' },
    { hz: 453.5, note: 'A#4' },
    { hz: 8.18, note: 'C-1' },
    { hz: 12543.85, note: 'G9' },
    { hz: 7.9, note: null },
    { hz: 0.001, note: null },
    { hz: 0, note: null },
    { hz: -440, note: null },
    { hz: Number.NaN, note: null },
    { hz: Number.POSITIVE_INFINITY, note: null },
    { hz: null, note: null },
  ])('$hz Hz', ({ hz, note }) => {
    expect(noteName(hz)).toBe(note);
  });

  it.each([
    { icmt: '0,8191,440.00', pitch: 440 },
    { icmt: '0,100,440.5Hz', pitch: 440.5 },
    { icmt: '0,100, 82.41', pitch: 82.41 },
    { icmt: '0,100,abc', pitch: null },
    { icmt: '0,100,0', pitch: null },
    { icmt: '0,100,-5', pitch: null },
    { icmt: '0,100', pitch: null },
    { icmt: '0,1,2,440', pitch: null },
    { icmt: null, pitch: null },
  ])('pitch of the comment $icmt', ({ icmt, pitch }) => {
    expect(pitchFromComment(icmt)).toBe(pitch);
  });
});

describe('durations', () => {
  it.each([
    { frames: 96000, rate: 48000, converted: false, text: '4.0s' },
    { frames: 96000, rate: 48000, converted: true, text: '2.0s' },
    { frames: 96000, rate: 24000, converted: false, text: '4.0s' },
    { frames: 44100 * 5, rate: 44100, converted: false, text: '10s' },
    { frames: 22050 * 9.96, rate: 22050, converted: true, text: '10.0s' },
    { frames: 22050 * 25.4, rate: 22050, converted: true, text: '25s' },
    { frames: 100, rate: 0, converted: true, text: null },
  ])('$frames frames at $rate Hz, converted $converted', ({ frames, rate, converted, text }) => {
    expect(durationText(frames, rate, converted)).toBe(text);
  });
});

describe('import descriptions', () => {
  const wav = (fields: Partial<LocalWavEntry>): LocalWavEntry => ({
    file_name: 'a.wav',
    path: '/lib/a.wav',
    size: 0,
    modified_ms: 0,
    channels: 1,
    sample_rate: 48000,
    bits: 16,
    frames: 96000,
    importable: true,
    note: '',
    f0: null,
    converted: true,
    ...fields,
  });

  it.each([
    { kind: 'sample', e: wav({ f0: 440 }), text: 'A4 · 2.0s' },
    { kind: 'sample', e: wav({ f0: null, converted: false }), text: '4.0s' },
    { kind: 'sample', e: wav({ f0: 3 }), text: '2.0s' },
    { kind: 'table', e: wav({ f0: 110, note: 'sliced' }), text: 'A2 · 64 cycles' },
    { kind: 'table', e: wav({ note: '64 frames sliced from 96000' }), text: '64 slices' },
    { kind: 'table', e: wav({ frames: 2048 * 7, note: 'wavetable of 7 frames' }), text: 'wavetable 7×2048' },
    { kind: 'table', e: wav({ note: 'resampled' }), text: '→ 64×128' },
    { kind: 'table', e: wav({ converted: false, frames: 16384 }), text: '64×256' },
    { kind: 'table', e: wav({ converted: false, frames: 8192 }), text: '64×128' },
    {
      kind: 'sample',
      e: wav({ f0: 110, sample_rate: 44100, frames: 10_500_000, note: 'decimated 1/2 (FIR)・trimmed to first 172032 samples・f0 110.00Hz' }),
      text: 'A2 · 238s — 7.8s fit in a slot',
    },
  ] as const)('$kind: $text', ({ kind, e, text }) => {
    expect(importDescription(kind, e)).toBe(text);
  });
});

describe('kept length of a long sample', () => {
  const entry = (sample_rate: number, note: string, importable = true): LocalWavEntry => ({
    file_name: 'a.wav',
    path: '/lib/a.wav',
    size: 0,
    modified_ms: 0,
    channels: 1,
    sample_rate,
    bits: 16,
    frames: 10_000_000,
    importable,
    note,
    f0: null,
    converted: importable,
  });

  it.each([
    { name: '44.1 kHz, decimated', rate: 44100, note: 'decimated 1/2 (FIR)・trimmed to first 172032 samples', kept: '7.8s' },
    { name: '48 kHz, decimated', rate: 48000, note: 'decimated 1/2 (FIR)・trimmed to first 172032 samples', kept: '7.2s' },
    { name: '24 kHz as it is', rate: 24000, note: 'trimmed to first 172032 samples', kept: '7.2s' },
    { name: '96 kHz, resampled', rate: 96000, note: '96000Hz→24000Hz・trimmed to first 172032 samples', kept: '7.2s' },
    { name: 'a short one, cut after its input cap', rate: 8000, note: '8000Hz→24000Hz・trimmed to first 96000 samples', kept: '4.0s' },
    { name: 'one that fits', rate: 48000, note: 'decimated 1/2 (FIR)・f0 110.00Hz', kept: null },
    { name: 'one that cannot be imported', rate: 48000, note: 'trimmed to first 172032 samples', kept: null, importable: false },
  ])('$name: $kept', ({ rate, note, kept, importable }) => {
    expect(keptLength(entry(rate, note, importable))).toBe(kept);
  });
});
