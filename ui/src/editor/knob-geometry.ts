// Where a knob's arc, dots and pointer go. Angles in radians, 0 pointing right, growing clockwise.

import { type ParamDef, paramMax } from '../params/param-def';

// Enumerations longer than this show a box with the item's number instead of a knob.
export const MAX_DOTS = 12;

export type KnobStyle = 'box' | 'dots' | 'arc';

export function knobStyle(def: ParamDef): KnobStyle {
  if (!def.enums) return 'arc';
  return def.enums.length > MAX_DOTS ? 'box' : 'dots';
}

export interface KnobSweep {
  readonly start: number;
  readonly end: number;
}

const TOP = 1.5 * Math.PI;

// A short enumeration (2 to 5 items) spans π/3 per step, at most half a turn, centred on the top.
export function knobSweep(def: ParamDef): KnobSweep {
  const items = def.enums?.length ?? 0;
  if (items >= 2 && items <= 5) {
    const span = Math.min((items - 1) * (Math.PI / 3), Math.PI);
    return { start: TOP - span / 2, end: TOP + span / 2 };
  }
  return { start: 0.75 * Math.PI, end: 2.25 * Math.PI };
}

// The angle of a value (also of an enumeration's dot i, and of the centre tick).
export function valueAngle(def: ParamDef, v: number): number {
  const { start, end } = knobSweep(def);
  const max = paramMax(def);
  const t = max === 0 ? 0 : Math.min(1, Math.max(0, v / max));
  return start + t * (end - start);
}

// The value arc runs from the start, or from the centre of a bipolar knob, to the value.
export function valueArc(def: ParamDef, v: number): KnobSweep {
  const from = valueAngle(def, def.center ?? 0);
  const to = valueAngle(def, v);
  return { start: Math.min(from, to), end: Math.max(from, to) };
}

// The box of a long enumeration shows the leading number of the item's text ("81" of "81.USER WT 1"), or the
// value itself when it is not in the list.
export function boxText(def: ParamDef, v: number): string {
  const item = def.enums?.[v];
  return item?.match(/^\d+/)?.[0] ?? `${v}`;
}
