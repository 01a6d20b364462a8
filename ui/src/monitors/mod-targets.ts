// The seven modulation matrix columns as the monitors see them, and how far the sources move each one.

import { type ParamReader, paramOr0 } from './param-reader';
import type { TelemFrame } from './telem-frame';

export type MonitorKind = 'trace' | 'volume' | 'hardsync' | 'morph' | 'filter';

export interface ModTarget {
  readonly column: number;
  readonly name: string;
  // The id of the ADSR cell; LFO1, LFO2 and ENV follow it.
  readonly base: number;
  // The oscillator's volume parameter, for volume targets.
  readonly volId: number | null;
  readonly kind: MonitorKind;
}

export const MOD_TARGETS: readonly ModTarget[] = [
  { column: 0, name: 'A PITCH', base: 62, volId: null, kind: 'trace' },
  { column: 1, name: 'A VOL', base: 54, volId: 4, kind: 'volume' },
  { column: 2, name: 'HARDSYNC', base: 70, volId: null, kind: 'hardsync' },
  { column: 3, name: 'MORPH', base: 74, volId: null, kind: 'morph' },
  { column: 4, name: 'B PITCH', base: 66, volId: null, kind: 'trace' },
  { column: 5, name: 'B VOL', base: 58, volId: 11, kind: 'volume' },
  { column: 6, name: 'FILT FREQ', base: 78, volId: null, kind: 'filter' },
];

// How far the four modulation sources move a matrix target, from its four cells and one telemetry frame.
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
