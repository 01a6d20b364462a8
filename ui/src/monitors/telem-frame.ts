// The "hid://telem-frame" payload: the pedal's modulation sources, one sample per frame. It is read into one
// record made once; a payload with a field missing or out of range is refused as a whole.

import { hasFields, isI8, isU8 } from '../common/record';

export interface TelemFrame {
  // Modulation envelope, 0..255.
  readonly adsr: number;
  // LFO outputs and the envelope follower, -128..127.
  readonly lfo1: number;
  readonly lfo2: number;
  readonly env: number;
  // LFO phases, 0..255.
  readonly lfo1_phase: number;
  readonly lfo2_phase: number;
}

export type TelemFrameRecord = { -readonly [K in keyof TelemFrame]: TelemFrame[K] };

export function createTelemFrameRecord(): TelemFrameRecord {
  return { adsr: 0, lfo1: 0, lfo2: 0, env: 0, lfo1_phase: 0, lfo2_phase: 0 };
}

const FRAME = { adsr: isU8, lfo1: isI8, lfo2: isI8, env: isI8, lfo1_phase: isU8, lfo2_phase: isU8 };

// False, leaving out as it was, when the payload is not a frame.
export function readTelemFrame(payload: unknown, out: TelemFrameRecord): boolean {
  if (!hasFields(payload, FRAME)) return false;
  const { adsr, lfo1, lfo2, env, lfo1_phase, lfo2_phase } = payload;
  out.adsr = adsr;
  out.lfo1 = lfo1;
  out.lfo2 = lfo2;
  out.env = env;
  out.lfo1_phase = lfo1_phase;
  out.lfo2_phase = lfo2_phase;
  return true;
}
