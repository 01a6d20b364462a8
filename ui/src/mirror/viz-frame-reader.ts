// Reads a "hid://viz-frame" payload into one record made once, so a frame allocates nothing. The core sends
// whole frames; anything else (a field missing or out of range) is refused, and samples past the ones given
// count as 0.

import { hasFields, isNumber, isU16, isU8 } from '../common/record';
import type { VizFrame } from './scope';
import { SCOPE_SAMPLES } from './scope-signal';

export interface VizFrameRecord extends VizFrame {
  viz_type: number;
  engage_level: number;
  rms: number;
  color: number;
  state: number;
  readonly samples: Int8Array;
}

export function createVizFrameRecord(): VizFrameRecord {
  return { viz_type: 0, engage_level: 0, rms: 0, color: 0, state: 0, samples: new Int8Array(SCOPE_SAMPLES) };
}

const FRAME = {
  viz_type: isU8,
  engage_level: isU8,
  rms: isU8,
  color: isU16,
  state: isU8,
  samples: (v: unknown): v is readonly unknown[] => Array.isArray(v),
};
const sample = (v: unknown): number => (isNumber(v) ? Math.min(Math.max(Math.trunc(v), -128), 127) : 0);

// False, leaving out as it was, when the payload is not a frame.
export function readVizFrame(payload: unknown, out: VizFrameRecord): boolean {
  if (!hasFields(payload, FRAME)) return false;
  const { viz_type, engage_level, rms, color, state, samples } = payload;
  out.viz_type = viz_type;
  out.engage_level = engage_level;
  out.rms = rms;
  out.color = color;
  out.state = state;
  const n = Math.min(samples.length, SCOPE_SAMPLES);
  for (let i = 0; i < n; i++) out.samples[i] = sample(samples[i]);
  out.samples.fill(0, n);
  return true;
}
