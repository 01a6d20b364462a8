// How pointer, wheel and keys move a knob: each returns the new value, whole and inside 0..max.

import { type ParamDef, paramMax } from '../params/param-def';

// A drag over this many pixels covers the whole range; Shift makes every input this much finer.
export const DRAG_RANGE_PX = 160;
export const FINE_FACTOR = 0.2;
// Wheel units (deltaY) per step.
export const WHEEL_UNITS_PER_STEP = 12;

const clamp = (v: number, max: number): number => Math.min(max, Math.max(0, Math.round(v)));

// From the value at the press, by how far the pointer moved up since.
export function dragValue(def: ParamDef, startValue: number, startY: number, y: number, fine: boolean): number {
  const max = paramMax(def);
  return clamp(startValue + (startY - y) * (max / DRAG_RANGE_PX) * (fine ? FINE_FACTOR : 1), max);
}

export interface WheelResult {
  readonly value: number;
  // Wheel units not yet spent on a step, carried into the next movement.
  readonly carry: number;
}

export function wheelValue(def: ParamDef, value: number, carry: number, deltaY: number, fine: boolean): WheelResult {
  const units = carry - deltaY * (fine ? FINE_FACTOR : 1);
  const steps = Math.trunc(units / WHEEL_UNITS_PER_STEP);
  return { value: clamp(value + steps, paramMax(def)), carry: units - steps * WHEEL_UNITS_PER_STEP };
}

// Double-click: a bipolar knob goes to its centre; others do not react (null).
export function centerValue(def: ParamDef): number | null {
  return def.center ?? null;
}

// A tenth of the range, at least one step.
export function pageStep(def: ParamDef): number {
  return Math.max(1, Math.round(paramMax(def) / 10));
}

// Arrow keys step by one, Page Up / Page Down by a page, Home and End go to the ends; null for other keys.
export function keyValue(def: ParamDef, value: number, key: string): number | null {
  const max = paramMax(def);
  switch (key) {
    case 'ArrowUp':
    case 'ArrowRight':
      return clamp(value + 1, max);
    case 'ArrowDown':
    case 'ArrowLeft':
      return clamp(value - 1, max);
    case 'PageUp':
      return clamp(value + pageStep(def), max);
    case 'PageDown':
      return clamp(value - pageStep(def), max);
    case 'Home':
      return 0;
    case 'End':
      return max;
    default:
      return null;
  }
}
