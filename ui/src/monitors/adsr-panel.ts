// The three envelope panels (AMP, FILTER, MOD): the A-D-S-R outline with a dot at each stage's end.

import { DARK_RED, GREEN, NAVY, OLIVE, WHITE } from '../common/rgb565';
import type { CurvePen } from './curve-pen';
import { type ParamReader, paramOr0 } from './param-reader';

const TOP = 38;
const BOTTOM = 81;
const SUSTAIN_END = 89;

// Traces panel n (0 AMP, 1 FILTER, 2 MOD) from its four parameters. Stages too short to bend are straight.
export function traceAdsr(pen: CurvePen, p: ParamReader, n: number): void {
  const first = 42 + 4 * n;
  const a = paramOr0(p, first);
  const d = paramOr0(p, first + 1);
  const s = paramOr0(p, first + 2);
  const r = paramOr0(p, first + 3);
  const pA = Math.trunc((36 * a) / 127);
  const pD = Math.trunc((36 * d) / 127);
  const pR = Math.trunc((36 * r) / 127);
  const sustain = BOTTOM - Math.trunc((43 * s) / 127);
  const peakX = 2 + pA;
  const decayX = 2 + pA + pD;
  const releaseX = SUSTAIN_END + pR;
  if (pA > 2) pen.bezier(2, BOTTOM, 0.3 * (4 + pA), 47.6, peakX, TOP, WHITE);
  else pen.line(2, BOTTOM, peakX, TOP, WHITE);
  if (d > 3 && s !== 127) pen.bezier(peakX, TOP, 2 + pA + pD / 2, sustain, decayX, sustain, WHITE);
  else pen.line(peakX, TOP, decayX, sustain, WHITE);
  pen.line(decayX, sustain, SUSTAIN_END, sustain, WHITE);
  if (r > 3 && s > 2) pen.bezier(SUSTAIN_END, sustain, SUSTAIN_END + pR / 2, BOTTOM, releaseX, BOTTOM, WHITE);
  else pen.line(SUSTAIN_END, sustain, releaseX, BOTTOM, WHITE);
  pen.dot(peakX, TOP, 2, DARK_RED, null);
  pen.dot(decayX, sustain, 2, OLIVE, null);
  pen.dot(2 + Math.trunc((pA + pD + 87) / 2), sustain, 2, GREEN, null);
  pen.dot(releaseX, BOTTOM, 2, NAVY, null);
}
