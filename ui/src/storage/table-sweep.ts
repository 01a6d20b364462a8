// A converted wave made audible: a table as a looped sweep through its 64 frames, a sample as the pedal plays it.

import { FRAME_LENGTH, MORPH_FRAMES } from '../monitors';

// The sweep plays each frame as a single cycle at A2, a note in the middle of a guitar's range.
export const SWEEP_NOTE_HZ = 110;
export const SWEEP_RATE = FRAME_LENGTH * SWEEP_NOTE_HZ;
// Cycles spent on the way from one frame to the next: about 3.7 s from the first frame to the last.
export const CYCLES_PER_STEP = 6;

// Forward through the frames and back again, so the loop joins without a jump; each cycle lies a little further
// between two neighbouring frames, as the pedal's morph does. Values -1..1.
export function tableSweep(values: ArrayLike<number>, cyclesPerStep = CYCLES_PER_STEP): Float32Array<ArrayBuffer> {
  const steps = 2 * (MORPH_FRAMES - 1);
  const out = new Float32Array(steps * cyclesPerStep * FRAME_LENGTH);
  let at = 0;
  for (let step = 0; step < steps; step++) {
    const from = step < MORPH_FRAMES - 1 ? step : steps - step;
    const to = step < MORPH_FRAMES - 1 ? from + 1 : from - 1;
    for (let c = 0; c < cyclesPerStep; c++) {
      const mix = c / cyclesPerStep;
      for (let i = 0; i < FRAME_LENGTH; i++) {
        const a = values[from * FRAME_LENGTH + i] ?? 0;
        const b = values[to * FRAME_LENGTH + i] ?? 0;
        out[at++] = (a + (b - a) * mix) / 32768;
      }
    }
  }
  return out;
}

export function sampleSignal(samples: ArrayLike<number>): Float32Array<ArrayBuffer> {
  return Float32Array.from({ length: samples.length }, (_, i) => (samples[i] ?? 0) / 32768);
}
