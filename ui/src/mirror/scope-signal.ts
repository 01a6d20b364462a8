// The signal shaping shared by the scope styles: level, loudness, gain, brightness and the samples as -1..1.

import { blend } from '../common/rgb565';

export const SCOPE_SAMPLES = 128;

export interface ScopeSignal {
  // s[i] = samples[i] / 127; the styles scale and reshape it in place.
  readonly s: Float64Array;
  level: number;
  loud: number;
  gain: number;
  brightness: number;
  // The frame's colour, and the line colour: that colour darkened to the brightness.
  color: number;
  line: number;
}

export function createScopeSignal(): ScopeSignal {
  return { s: new Float64Array(SCOPE_SAMPLES), level: 0, loud: 0, gain: 0, brightness: 0, color: 0, line: 0 };
}

// Missing samples count as 0.
export function shapeSignal(
  sig: ScopeSignal,
  engageLevel: number,
  rms: number,
  samples: ArrayLike<number>,
  color: number,
): void {
  const level = Math.min(Math.max(engageLevel / 255, 0), 1);
  sig.level = level;
  sig.loud = rms / 255;
  sig.gain = level;
  sig.brightness = sig.loud * level + (level === 1 ? 0 : 0.1);
  sig.color = color;
  sig.line = blend(0, color, sig.brightness);
  for (let i = 0; i < SCOPE_SAMPLES; i++) sig.s[i] = i < samples.length ? (samples[i] ?? 0) / 127 : 0;
}

export function scaleSamples(s: Float64Array, k: number): void {
  for (let i = 0; i < s.length; i++) s[i] = (s[i] ?? 0) * k;
}

// Removes the slope between the first and last sample, so a cycle cut off mid-wave still closes.
export function tiltCorrect(s: Float64Array): void {
  const n = s.length - 1;
  const slope = (s[n] ?? 0) - (s[0] ?? 0);
  for (let i = 0; i <= n; i++) s[i] = (s[i] ?? 0) - (slope * i) / n;
}
