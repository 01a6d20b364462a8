// One frame of a morph table at a fractional position, as the morph view and preview draw it.

import { FRAME_LENGTH, MORPH_FRAMES } from './wave-tables';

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
