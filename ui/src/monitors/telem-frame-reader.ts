// Reads a "hid://telem-frame" payload into one record made once. A payload with a field missing or out of
// range is refused as a whole.

import type { TelemFrame } from './telem-frame';

export type TelemFrameRecord = { -readonly [K in keyof TelemFrame]: TelemFrame[K] };

export function createTelemFrameRecord(): TelemFrameRecord {
  return { adsr: 0, lfo1: 0, lfo2: 0, env: 0, lfo1_phase: 0, lfo2_phase: 0 };
}

const isInt = (v: unknown, lo: number, hi: number): v is number =>
  typeof v === 'number' && Number.isInteger(v) && v >= lo && v <= hi;

// False, leaving out as it was, when the payload is not a frame.
export function readTelemFrame(payload: unknown, out: TelemFrameRecord): boolean {
  if (typeof payload !== 'object' || payload === null) return false;
  const { adsr, lfo1, lfo2, env, lfo1_phase, lfo2_phase } = payload as Record<string, unknown>;
  if (!isInt(adsr, 0, 255) || !isInt(lfo1_phase, 0, 255) || !isInt(lfo2_phase, 0, 255)) return false;
  if (!isInt(lfo1, -128, 127) || !isInt(lfo2, -128, 127) || !isInt(env, -128, 127)) return false;
  out.adsr = adsr;
  out.lfo1 = lfo1;
  out.lfo2 = lfo2;
  out.env = env;
  out.lfo1_phase = lfo1_phase;
  out.lfo2_phase = lfo2_phase;
  return true;
}
