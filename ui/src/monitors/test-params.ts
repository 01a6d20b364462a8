// Test helper: a parameter reader over a few values, the matrix cells at rest unless given.

import type { ParamReader } from './param-reader';
import type { TelemFrame } from './telem-frame';

// Bipolar matrix cells (ADSR, ENV) at their centre 63, unipolar ones (LFO1, LFO2) at 0, everything else 0.
export function params(values: Readonly<Record<number, number>> = {}): ParamReader {
  return (id) => values[id] ?? (id >= 54 && id <= 81 && (id - 54) % 4 !== 1 && (id - 54) % 4 !== 2 ? 63 : 0);
}

export const telem = (fields: Partial<TelemFrame> = {}): TelemFrame => ({
  adsr: 0,
  lfo1: 0,
  lfo2: 0,
  env: 0,
  lfo1_phase: 0,
  lfo2_phase: 0,
  ...fields,
});
