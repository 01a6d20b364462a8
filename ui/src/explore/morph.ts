// The morph between the A and B sounds of the compare, at a position from 0 (A) to 100 (B). Amounts move in
// proportion; a bipolar amount whose A and B lie on opposite sides of its centre passes the centre exactly at the
// middle, so a modulation fades out and back in rather than sweeping through somewhere off-centre; choices,
// switches, waves and every byte that is not a sound control (name, colour, scope mode, UTIL settings) change at
// the middle. Both ends are A and B byte for byte.

import type { ParamValue } from '../params/param-def';
import { IMAGE_SIZE, type Image } from '../preset';
import { type VariableParam, VARIABLE_PARAMS, variableParam } from './variable-params';

export const MORPH_END = 100;
// From here on the discrete bytes are B's.
export const MORPH_MIDDLE = 50;

function between(a: number, b: number, f: number): number {
  return Math.round(a + (b - a) * f);
}

export function morphValue(p: VariableParam | undefined, a: number, b: number, t: number): number {
  if (p === undefined || p.kind === 'choice') return t < MORPH_MIDDLE ? a : b;
  const c = p.center;
  if (p.kind === 'centred' && c !== undefined && (a - c) * (b - c) < 0) {
    return t <= MORPH_MIDDLE ? between(a, c, t / MORPH_MIDDLE) : between(c, b, (t - MORPH_MIDDLE) / MORPH_MIDDLE);
  }
  return between(a, b, t / MORPH_END);
}

// A slider position brought to a whole number in 0..100.
function position(t: number): number {
  return Number.isFinite(t) ? Math.min(MORPH_END, Math.max(0, Math.round(t))) : 0;
}

export function morphAt(a: Image, b: Image, t: number): number[] {
  const at = position(t);
  return Array.from({ length: IMAGE_SIZE }, (_, id) => morphValue(variableParam(id), a[id] ?? 0, b[id] ?? 0, at));
}

// The sound controls whose value differs from one image to the other, in the editor's order, with the value of
// `after`: what the live sender sends when the pedal plays `before`. The other bytes are not sound controls and do
// not go by param_set: the drag's end writes the whole morphed image, which brings them too.
export function soundChanges(before: Image, after: Image): ParamValue[] {
  return VARIABLE_PARAMS.flatMap((p) => {
    const value = after[p.id] ?? 0;
    return (before[p.id] ?? 0) === value ? [] : [{ id: p.id, value }];
  });
}

// The slider moved from one position to another.
export function morphChanges(a: Image, b: Image, from: number, to: number): ParamValue[] {
  return soundChanges(morphAt(a, b, from), morphAt(a, b, to));
}
