// The value texts of enumerated parameters and settings, indexed by value.

export type Enumeration = readonly string[];

const numbered = (count: number, text: (i: number) => string): Enumeration =>
  Array.from({ length: count }, (_, i) => text(i));

export const FILTER_TYPES: Enumeration = [
  'NO FILTER', 'LPF 6dB', 'LPF 12dB', 'HPF 6dB', 'HPF 12dB', 'BPF 12dB',
  'M.LPF 12dB', 'M.LPF 24dB', 'FRMT LOW', 'FRMT MID', 'FRMT HIGH',
];
export const DISTORTION_TYPES: Enumeration = ['SOFT CLIP', 'HARD CLIP', 'BITCRUSH'];
export const MODULATION_TYPES: Enumeration = ['FLANGER', 'CHORUS', 'VIBRATO'];
export const DELAY_TYPES: Enumeration = ['DIGITAL', 'ANALOG', 'REVERSE'];
export const REVERB_TYPES: Enumeration = ['WARM', 'LARGE', 'BRIGHT', 'SMALL', 'TINY'];
export const LFO_WAVES: Enumeration = ['SINE', 'RAMP UP', 'RAMP DN', 'TRIANGLE', 'SQUARE', 'S&H', 'RANDOM'];
export const PLAY_MODES: Enumeration = [
  'FWD LOOP', 'FWD 1SHOT', 'REV LOOP', 'REV 1SHOT', 'FWD-REV LOOP',
  'FWD-REV 1SHOT', 'REV-FWD LOOP', 'REV-FWD 1SHOT', 'RND LOOP', 'RND 1SHOT',
];
export const OCTAVES: Enumeration = ['-2 OCT', '-1 OCT', '0', '+1 OCT', '+2 OCT'];
export const CHROMATIC_AMOUNTS: Enumeration = ['0%', '25%', '50%', '75%', '100%'];
export const SWITCH: Enumeration = ['OFF', 'ON'];
export const NOTE_DIVISIONS: Enumeration = ['1/2', '1/4.', '1/4', '1/8.', '1/8', '1/16.', '1/16', '1/32'];
export const CLEAN_ROUTES: Enumeration = ['MIX', 'FTR', 'FX', 'TRU'];
export const TRACKER_WINDOWS: Enumeration = ['FULL RANGE', 'GTR FAST', 'MONO BASS'];
export const CLIP_TYPES: Enumeration = ['SOFT', 'HARD'];
export const SCOPE_MODES: Enumeration = [
  'NORMAL', 'DIAMOND', 'CIRCLE', 'KALEID', 'WARP', 'STRIPE',
  'TUNNEL', 'INDEX', 'CUBE', 'LISSAJOUS', 'MOZAIC', 'RANDOM',
];
export const TEMPERAMENTS: Enumeration = ['EQUAL', 'P MAJ', 'P MIN', 'PYTH', 'WREK', 'KIRN', 'VALL', 'MEAN', 'WELL'];
export const KEYS: Enumeration = ['C', 'C#', 'D', 'D#', 'E', 'F', 'F#', 'G', 'G#', 'A', 'A#', 'B'];
export const REFERENCE_PITCHES: Enumeration = numbered(21, (i) => `${430 + i}Hz`);
export const MIDI_IN_CHANNELS: Enumeration = ['OMNI', ...numbered(16, (i) => `${i + 1}`)];
export const MIDI_OUT_CHANNELS: Enumeration = ['OFF', ...numbered(16, (i) => `${i + 1}`)];
export const MIDI_OUT_MODES: Enumeration = ['ALL', 'ROOT'];
export const BYPASS_WET_OUT: Enumeration = ['THRU', 'MUTE'];
export const BANK_SWITCH_PAIRS: Enumeration = ['L+R', 'L+C', 'C+R'];
