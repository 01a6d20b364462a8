// The rules that turn a raw parameter value (0–127 or less) into the text the pedal would show for it.

export type ValueRule = (v: number) => string;

// Nearest whole number, halves upward (Math.round takes -2.5 to -2, as wanted).
const rnd = (x: number): number => Math.round(x);

// "+" before positive numbers; 0 and negative ones as they are.
const signed = (n: number): string => (n > 0 ? `+${n}` : `${n}`);

// Normalised exponential curve: 0 at x = 0, 1 at x = 1, steeper with k.
const expCurve = (k: number, x: number): number =>
  Math.min(1, Math.max(0, (Math.exp(k * x) - 1) / (Math.exp(k) - 1)));

export const plainNumber: ValueRule = (v) => `${v}`;
export const percent: ValueRule = (v) => `${rnd((v / 127) * 100)}%`;
export const semitones: ValueRule = (v) => `${signed(v - 24)}st`;
export const cents: ValueRule = (v) => `${signed(v - 50)}ct`;
export const offset: ValueRule = (v) => signed(v - 63);
export const offsetPercent: ValueRule = (v) => `${signed(rnd(((v - 63) / (v < 63 ? 63 : 64)) * 100))}%`;

// Envelope segment time with k seconds at full scale.
export function envelopeTime(k: number): ValueRule {
  return (v) => {
    const seconds = k * expCurve(4, v / 127);
    return seconds < 1 ? `${rnd(seconds * 1000)}ms` : `${seconds.toFixed(2)}s`;
  };
}

function lfoHz(v: number): number {
  const t = v / 127;
  const smooth = t * t * (3 - 2 * t);
  return 0.02 + 14.98 * t ** 5 * 0.7 + smooth * 14.98 * 0.3;
}

export const lfoRate: ValueRule = (v) => {
  const hz = lfoHz(v);
  return `${hz.toFixed(hz < 1 ? 3 : hz < 10 ? 2 : 1)}Hz`;
};

export const lfoTempo: ValueRule = (v) => {
  const bpm = lfoHz(v) * 60;
  return `♩=${bpm < 10 ? bpm.toFixed(2) : bpm < 100 ? bpm.toFixed(1) : `${rnd(bpm)}`}`;
};

export const syncRatio: ValueRule = (v) => `x${(1 + (3 * v) / 127).toFixed(2)}`;
export const morphFrame: ValueRule = (v) => (1 + (63 * v) / 127).toFixed(1);
export const resonance: ValueRule = (v) => (1 + 9 * expCurve(5, v / 127)).toFixed(1);
export const drive: ValueRule = (v) => `x${(1 + (9 * v) / 127).toFixed(1)}`;
export const delayTime: ValueRule = (v) => `${rnd((0.01 + (0.99 * v) / 127) * 1000)}ms`;
export const delayModRate: ValueRule = (v) => `${(0.2 + 19.8 * (v / 127) ** 2).toFixed(2)}Hz`;
export const envSensitivity: ValueRule = (v) => (0.1 + (0.9 * v) / 127).toFixed(2);
export const midiSensitivity: ValueRule = (v) => (0.01 + (0.99 * v) / 127).toFixed(2);
export const envAttack: ValueRule = (v) => `${(0.1 + (99.9 * v) / 127).toFixed(1)}ms`;
export const envRelease: ValueRule = (v) => `${rnd(10 + (990 * v) / 127)}ms`;
export const semitoneRange: ValueRule = (v) => `${v}st`;
