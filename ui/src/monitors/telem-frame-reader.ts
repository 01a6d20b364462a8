// Reads a "hid://telem-frame" payload into one record made once. A payload with a field missing or out of
// range is refused as a whole.

import { hasFields, isI8, isU8 } from '../common/record';
import type { TelemFrame } from './telem-frame';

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
