// The MORPHING monitor: the morph table's frames stacked in depth, the current position in white.

import { type FrameBuffer, clear, drawLine, fillRect, writeLineOnePixelWidthFast } from '../common/frame-buffer';
import { DARK_GREY, GREY, MID_GREY, WHITE, blend } from '../common/rgb565';
import { modSum } from './mod-targets';
import { morphFrameAt } from './wave-tables';
import { type ParamReader, paramOr0 } from './param-reader';
import type { TelemFrame } from './telem-frame';
import { FRAME_LENGTH } from './wave-tables';

const BAR_ROW = 83;
const current = new Float64Array(FRAME_LENGTH);

// The morph position 0..63 that the knob and its modulation give.
export function morphPosition(p: ParamReader, t: TelemFrame): number {
  return Math.min(Math.max(63 * (modSum(p, 74, t) + paramOr0(p, 6) / 127), 0), 63);
}

const y = (v: number, offset: number): number => (v / 127 + 1) * 5.5 + offset;

// frames is oscillator A's morph table, or null when it is not known (only the bar is drawn then).
export function drawMorphView(fb: FrameBuffer, frames: Int8Array | null, t: TelemFrame, p: ParamReader): void {
  clear(fb);
  const a = paramOr0(p, 6);
  const s = morphPosition(p, t);
  if (frames) {
    for (let g = 63; g >= 3; g -= 4) {
      const colour = blend(GREY, DARK_GREY, g / 63);
      const row = g * FRAME_LENGTH;
      for (let x = 0; x < FRAME_LENGTH - 1; x++) {
        const y0 = y(frames[row + x] ?? 0, 68 - g / 2);
        writeLineOnePixelWidthFast(fb, x, y0, y(frames[row + x + 1] ?? 0, 68 - g / 2), colour);
      }
    }
    morphFrameAt(frames, s, current);
    for (let x = 0; x < FRAME_LENGTH - 1; x++) {
      drawLine(fb, x, y(current[x] ?? 0, 69 - s / 2), x + 1, y(current[x + 1] ?? 0, 69 - s / 2), WHITE);
    }
  }
  fillRect(fb, 0, BAR_ROW, 128, 2, DARK_GREY);
  fillRect(fb, Math.max(0, a - 1), BAR_ROW, 2, 2, MID_GREY);
  fillRect(fb, Math.max(0, Math.trunc(2 * s) - 1), BAR_ROW, 2, 2, WHITE);
}
