// How far the four modulation sources move a matrix target, from its four cells and one telemetry frame.

import { type ParamReader, paramOr0 } from './param-reader';
import type { TelemFrame } from './telem-frame';

// A bipolar cell as -1..1 around its centre 63; a missing cell counts as the centre.
export function bip(v: number | undefined): number {
  const value = v ?? 63;
  return value === 63 ? 0 : (value / 127 - 0.5) * 2;
}

// An exponential response: small amounts stay fine, the top of the range moves fast.
export function exp5(x: number): number {
  return Math.min(Math.max((Math.exp(5 * x) - 1) / (Math.exp(5) - 1), 0), 1);
}

// The modulation sum of the target whose cells start at base.
export function modSum(p: ParamReader, base: number, t: TelemFrame): number {
  return (
    (t.adsr / 255) * bip(p(base)) +
    (t.lfo1 / 127) * (paramOr0(p, base + 1) / 127) * 0.5 +
    (t.lfo2 / 127) * (paramOr0(p, base + 2) / 127) * 0.5 +
    (t.env / 127) * bip(p(base + 3))
  );
}
