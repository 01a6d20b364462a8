// The filter picture: the response curve of the filter type at its cutoff, still and as modulated, drawn on
// the FILTER card (olive, with the envelope target mark) and in the FILTER FREQ monitor (grey, without).

import { BLACK, GREY, NAVY, OLIVE, WHITE } from '../common/rgb565';
import type { CurvePen } from './curve-pen';
import { bip, modSum } from './mod-targets';
import { type ParamReader, paramOr0 } from './param-reader';
import type { TelemFrame } from './telem-frame';

export interface FilterVariant {
  readonly color: number;
  readonly mark: boolean;
}

export const FILTER_CARD: FilterVariant = { color: OLIVE, mark: true };
export const FILTER_MONITOR: FilterVariant = { color: GREY, mark: false };

const TOP = 12000;
const F = 10546;
const BASE_ROW = 74;
const PASS_ROW = 50;
const WIDTH = 105;
const RIGHT_EDGE = 127;
const FIRST_FORMANT = 8;
// Rows of the ticks under the formant triangle.
const TICK_ROW = 72;
const TICK_LENGTH = 4;

// Where cutoff knob x (0..1) sits on the picture's log-frequency axis (0..1), after key tracking k (0..1)
// and a shift of n semitones.
export function filterPos(x: number, k: number, n: number): number {
  let a = ((20 * 2 ** (x * Math.log2(TOP / 20)) - 20) / (TOP - 20)) * (F - 20) + 20;
  a *= 1 - k;
  a = Math.min(Math.max(a * 2 ** (n / 12), 20), F);
  a = (a - 20) / (F - 20);
  return Math.min(Math.max(Math.log10((a * F) / 2) / Math.log10(F / 2), 0), 1);
}

// The response of one type with its cutoff peak at x = T, as lines and Béziers.
export function traceFilterCurve(pen: CurvePen, type: number, T: number, h: number, res: number, c: number): void {
  const peak = BASE_ROW - h;
  const shoulder = BASE_ROW - 0.9 * h;
  switch (type) {
    case 1:
      pen.line(0, PASS_ROW, T, PASS_ROW, c);
      pen.bezier(T + 22, BASE_ROW, T + 13.2, shoulder, T, peak, c);
      return;
    case 3:
      pen.line(T, PASS_ROW, RIGHT_EDGE, PASS_ROW, c);
      pen.bezier(T - 22, BASE_ROW, T - 13.2, shoulder, T, peak, c);
      return;
    case 4:
      if (res > 10) {
        pen.line(T + 12, PASS_ROW, RIGHT_EDGE, PASS_ROW, c);
        pen.bezier(T + 12, PASS_ROW, T, PASS_ROW, T, peak, c);
      } else {
        pen.line(T, PASS_ROW, RIGHT_EDGE, PASS_ROW, c);
      }
      pen.bezier(T - 18, BASE_ROW, T - 10.8, shoulder, T, peak, c);
      return;
    case 5:
      pen.bezier(T - 18, BASE_ROW, T, BASE_ROW - 0.7 * h, T, peak, c);
      pen.bezier(T + 18, BASE_ROW, T, BASE_ROW - 0.7 * h, T, peak, c);
      return;
    case 2:
    case 6:
    case 7:
      if (res > 10) {
        pen.line(0, PASS_ROW, T - 12, PASS_ROW, c);
        pen.bezier(T - 12, PASS_ROW, T, PASS_ROW, T, peak, c);
      } else {
        pen.line(0, PASS_ROW, T, PASS_ROW, c);
      }
      if (type === 7) pen.bezier(T + 12, BASE_ROW, T + 7.2, shoulder, T, peak, c);
      else pen.bezier(T + 18, BASE_ROW, T + 10.8, shoulder, T, peak, c);
      return;
    default:
  }
}

const tick = (pen: CurvePen, x: number, c: number): void => {
  pen.line(x, TICK_ROW, x, TICK_ROW + TICK_LENGTH - 1, c);
};

// The caller clears the buffer first. The vowels of the formant types are text: see FORMANT_VOWELS.
export function traceFilterView(pen: CurvePen, variant: FilterVariant, t: TelemFrame, p: ParamReader): void {
  const type = paramOr0(p, 16);
  const res = paramOr0(p, 18);
  const freq = paramOr0(p, 17) / 127;
  const track = paramOr0(p, 92) / 127;
  const mix = bip(p(19));
  const target = mix <= 0 ? 0 : 1;
  const moved = modSum(p, 78, t);
  if (type === 0) {
    pen.line(0, PASS_ROW, RIGHT_EDGE, PASS_ROW, GREY);
    return;
  }
  if (type < FIRST_FORMANT) {
    const m = 12 * Math.log2(F / 20) * moved;
    const t1 = WIDTH * filterPos(freq, track, 0);
    const c1 = WIDTH * filterPos(freq, track, m);
    const h = type === 1 || type === 3 ? 24 : (12 * res) / 127 + 24;
    traceFilterCurve(pen, type, t1, h, res, variant.color);
    traceFilterCurve(pen, type, c1, h, res, WHITE);
    // The envelope target sits on the peak's row, where the envelope sweeps the peak to.
    if (variant.mark) pen.dot(WIDTH * (t1 / WIDTH + (target - t1 / WIDTH) * Math.abs(mix)), BASE_ROW - h, 2, BLACK, NAVY);
    pen.dot(t1, BASE_ROW - h, 2, BLACK, variant.color);
    return;
  }
  const apex = 106 * freq + 12;
  pen.triangle(apex, 68, apex - 3, 71, apex + 3, 71, variant.color);
  if (variant.mark) tick(pen, (freq + (target - freq) * Math.abs(mix)) * 106 + 12, NAVY);
  tick(pen, 106 * Math.min(Math.max(freq + moved, 0), 1) + 12, WHITE);
}

export function showsVowels(p: ParamReader): boolean {
  return paramOr0(p, 16) >= FIRST_FORMANT;
}

// Written over the formant picture after it is put on the canvas: white 9-pixel sans-serif, at buffer row
// 58 as baseline (58 − sy on the canvas).
export const FORMANT_VOWELS: readonly { readonly text: string; readonly x: number }[] = ['U', 'O', 'A', 'E', 'I'].map((text, k) => ({
  text,
  x: 10 + 24 * k,
}));
export const VOWEL_BASELINE = 58;
