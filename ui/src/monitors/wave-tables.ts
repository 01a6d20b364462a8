// The built-in waves the previews and monitor views draw from.
//
// The pedal's own tables are its data and are not known here, so every entry is present with its number
// and name but its data is null, and a preview of it says so instead of drawing an empty box. Only the
// hard-sync shapes whose names fix them are generated.

export const HARD_SYNC_LENGTH = 256;
export const MORPH_FRAMES = 64;
export const FRAME_LENGTH = 128;
export const OVERVIEW_COLUMNS = 128;

export interface HardSyncShape {
  readonly number: number;
  readonly name: string;
  // One cycle, -1..1.
  readonly cycle: Float64Array | null;
}

export interface MorphTable {
  readonly number: number;
  readonly name: string;
  // 64 frames of 128 values -127..127, frame f at f × 128.
  readonly frames: Int8Array | null;
}

// The peaks of a sample in 128 columns: upper 0..71, lower -73..0.
export interface SampleOverview {
  readonly upper: Int8Array;
  readonly lower: Int8Array;
}

export interface SampleWave {
  readonly number: number;
  readonly name: string;
  // Length in sample frames.
  readonly length: number | null;
  readonly overview: SampleOverview | null;
}

// The previews draw positive values downward, so the generated cycles are stored upside down: on screen the
// sine starts upward, the sawtooth rises and the square and pulses start high.
const cycle = (f: (phase: number) => number): Float64Array =>
  Float64Array.from({ length: HARD_SYNC_LENGTH }, (_, i) => -f(i / HARD_SYNC_LENGTH));

const pulse = (width: number) => (x: number): number => (x < width ? 1 : -1);

const GENERATED: Readonly<Record<string, Float64Array>> = {
  SAWTOOTH: Float64Array.from({ length: HARD_SYNC_LENGTH }, (_, i) => 1 - (2 * i) / (HARD_SYNC_LENGTH - 1)),
  SQUARE: cycle(pulse(0.5)),
  TRIANGLE: cycle((x) => (x < 0.25 ? 4 * x : x < 0.75 ? 2 - 4 * x : 4 * x - 4)),
  SINE: cycle((x) => Math.sin(2 * Math.PI * x)),
  'PULSE 25%': cycle(pulse(0.25)),
  'PULSE 12.5%': cycle(pulse(0.125)),
};

const HARD_SYNC_NAMES = [
  'SAWTOOTH', 'SQUARE', 'TRIANGLE', 'SINE', 'PULSE 25%', 'PULSE 12.5%', 'GAME1', 'GAME2', 'GAME3', 'GAME4',
  'GAME5', 'ORGAN1', 'ORGAN2', 'ORGAN3', 'E.PIANO', 'DULL SQUARE', 'AH', 'EH', 'FRACTAL', 'BIT NOISE',
];

const MORPH_NAMES = [
  'BASIC', 'PWM', 'FM', 'QUANTIZE', 'SAW 5TH', 'BEAT SAW', 'BEAT PULSE', 'FEEDBACK', 'FOLDING', 'FILTER',
  'DIST FILTER', 'ACID', 'EVIL FILTER', 'MAJOR', 'CHORDS', 'ORGAN', 'BIT HARM', 'METALIC', 'AI', 'GRAVELLO',
  'JAW HARP', 'DIDGERIDOO', 'THROAT', 'ROBO', 'GAME ARP1', 'GAME ARP2', 'CRUSH', 'NOISE ZOOM', 'NOISE SH',
  'NOISE MIX',
];

const SAMPLE_NAMES = [
  'PIANO', 'E. PIANO R', 'KALIMBA', 'SITAR', 'CHIME', 'TUBULAR BELLS', 'PIZZ STR', 'TREM STR', 'ANGKLUNG',
  'GLASS FRICTION', 'BOWED VIBRA', 'OCARINA', 'BASSOON', 'DIDGERIDOO', 'TAPE VIOLIN', 'TAPE CELLO',
  'TAPE STRINGS', 'TAPE FLUTE', 'TAPE WINDS', 'TAPE CHOIR', 'MELLOW', 'FAEMI', 'KICK 08', 'RES NOISE',
  'DELAY OSC', 'CHORD Q', 'BOUND', 'RANDOM MALLET', 'BELLS', 'SUIKINKUTSU',
];

// Waves 1–20 (values 0–19).
export const HARD_SYNC_SHAPES: readonly HardSyncShape[] = HARD_SYNC_NAMES.map((name, value) => ({
  number: value + 1,
  name,
  cycle: GENERATED[name] ?? null,
}));

// Waves 21–50 (values 20–49).
export const MORPH_TABLES: readonly MorphTable[] = MORPH_NAMES.map((name, i) => ({ number: 21 + i, name, frames: null }));

// Waves 51–80 (values 50–79).
export const SAMPLE_WAVES: readonly SampleWave[] = SAMPLE_NAMES.map((name, i) => ({
  number: 51 + i,
  name,
  length: null,
  overview: null,
}));

// What an oscillator set to a wave outside a view's range shows there: a flat line.
export const SILENT_CYCLE: Float64Array = new Float64Array(HARD_SYNC_LENGTH);
export const SILENT_FRAMES: Int8Array = new Int8Array(MORPH_FRAMES * FRAME_LENGTH);

// One frame of a morph table at a fractional position, as the morph view and preview draw it.
// out[i] for the position s (0..63): linear between frame trunc(s) and the next, by the fraction of s.
export function morphFrameAt(frames: Int8Array, s: number, out: Float64Array): void {
  const whole = Math.trunc(s);
  const frac = s - whole;
  const a = (whole % MORPH_FRAMES) * FRAME_LENGTH;
  const b = ((whole + 1) % MORPH_FRAMES) * FRAME_LENGTH;
  for (let i = 0; i < FRAME_LENGTH; i++) {
    const v0 = frames[a + i] ?? 0;
    out[i] = v0 + ((frames[b + i] ?? 0) - v0) * frac;
  }
}
