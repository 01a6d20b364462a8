// The oscillator waves: their names, value texts and the oscillator A mode each one selects.

import type { Enumeration } from './enums';

const user = (kind: string): string[] => Array.from({ length: 10 }, (_, i) => `USER ${kind} ${i + 1}`);

// In value order: 20 hard-sync waves, 30 wavetables, 30 samples, then the user tables and samples.
export const WAVE_NAMES: readonly string[] = [
  'SAWTOOTH', 'SQUARE', 'TRIANGLE', 'SINE', 'PULSE 25%', 'PULSE 12.5%', 'GAME1', 'GAME2', 'GAME3', 'GAME4',
  'GAME5', 'ORGAN1', 'ORGAN2', 'ORGAN3', 'E.PIANO', 'DULL SQUARE', 'AH', 'EH', 'FRACTAL', 'BIT NOISE',
  'BASIC', 'PWM', 'FM', 'QUANTIZE', 'SAW 5TH', 'BEAT SAW', 'BEAT PULSE', 'FEEDBACK', 'FOLDING', 'FILTER',
  'DIST FILTER', 'ACID', 'EVIL FILTER', 'MAJOR', 'CHORDS', 'ORGAN', 'BIT HARM', 'METALIC', 'AI', 'GRAVELLO',
  'JAW HARP', 'DIDGERIDOO', 'THROAT', 'ROBO', 'GAME ARP1', 'GAME ARP2', 'CRUSH', 'NOISE ZOOM', 'NOISE SH',
  'NOISE MIX',
  'PIANO', 'E. PIANO R', 'KALIMBA', 'SITAR', 'CHIME', 'TUBULAR BELLS', 'PIZZ STR', 'TREM STR', 'ANGKLUNG',
  'GLASS FRICTION', 'BOWED VIBRA', 'OCARINA', 'BASSOON', 'DIDGERIDOO', 'TAPE VIOLIN', 'TAPE CELLO',
  'TAPE STRINGS', 'TAPE FLUTE', 'TAPE WINDS', 'TAPE CHOIR', 'MELLOW', 'FAEMI', 'KICK 08', 'RES NOISE',
  'DELAY OSC', 'CHORD Q', 'BOUND', 'RANDOM MALLET', 'BELLS', 'SUIKINKUTSU',
  ...user('WT'),
  ...user('SMP'),
];

// Oscillator B offers only the hard-sync waves.
export const OSC_B_WAVE_COUNT = 20;

// "81.USER WT 1". A value past the last wave has no name and shows its number alone.
export function waveText(v: number): string {
  const name = WAVE_NAMES[v];
  return name === undefined ? `${v + 1}` : `${v + 1}.${name}`;
}

export const WAVE_TEXTS: Enumeration = WAVE_NAMES.map((_, v) => waveText(v));

export type OscMode = 'HARDSYNC' | 'MORPH' | 'SAMPLE';

// The mode oscillator A runs in for a wave value; null for a value past the last wave.
export function oscAMode(wave: number): OscMode | null {
  if (wave < 0 || wave > 99) return null;
  if (wave < 20) return 'HARDSYNC';
  if (wave < 50 || (wave >= 80 && wave < 90)) return 'MORPH';
  return 'SAMPLE';
}

// The storage slot a user wave plays (TABLE1–10 or SAMPLE1–10), or null for a built-in wave.
export function userWaveSlot(wave: number): { readonly kind: 'table' | 'sample'; readonly index: number } | null {
  if (wave >= 80 && wave < 90) return { kind: 'table', index: wave - 80 };
  if (wave >= 90 && wave < 100) return { kind: 'sample', index: wave - 90 };
  return null;
}
