// The HARDSYNC monitor: oscillator A's cycle squeezed by the current sync ratio, over a ratio bar.

import { type FrameBuffer, clear, drawFastVLine, drawLine, fillRect } from '../common/frame-buffer';
import { GREY, LIGHT_GREY, MID_GREY, WHITE } from '../common/rgb565';
import { modSum } from './mod-targets';
import { type ParamReader, paramOr0 } from './param-reader';
import type { TelemFrame } from './telem-frame';

const BAR_ROW = 78;
const TALL_TICKS = [0, 32, 64, 96, 127];

const y = (cycle: Float64Array, x: number, s: number): number => 39 + 16.5 * ((cycle[Math.trunc(2 * x * s) & 255] ?? 0) + 1);

// The sync ratio 1..4 that the knob and its modulation give.
export function syncRatio(p: ParamReader, t: TelemFrame): number {
  return Math.min(Math.max(3 * (modSum(p, 70, t) + paramOr0(p, 5) / 127), 0), 3) + 1;
}

// cycle is oscillator A's hard-sync cycle, or null when it is not known (only the bar is drawn then).
export function drawHardSyncView(fb: FrameBuffer, cycle: Float64Array | null, t: TelemFrame, p: ParamReader): void {
  clear(fb);
  const a = paramOr0(p, 5);
  const s = syncRatio(p, t);
  if (cycle) {
    for (let x = 0; x < 127; x++) drawLine(fb, x, y(cycle, x, s), x + 1, y(cycle, x + 1, s), LIGHT_GREY);
  }
  const filled = 32 + (95 * a) / 127;
  fillRect(fb, 0, BAR_ROW, 128, 3, MID_GREY);
  for (let x = 0; x < 128 && x < filled; x++) drawFastVLine(fb, x, BAR_ROW, 3, LIGHT_GREY);
  // Small ticks are notches in the bar; the tall ticks stand one pixel above and below it.
  for (let x = 32; x <= 120; x += 8) drawFastVLine(fb, x, BAR_ROW, 3, GREY);
  for (const x of TALL_TICKS) drawFastVLine(fb, x, BAR_ROW - 1, 5, x < filled ? LIGHT_GREY : MID_GREY);
  drawFastVLine(fb, (s / 4) * 127, BAR_ROW - 1, 5, WHITE);
}
