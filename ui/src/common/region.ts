// Turns the visible part of a frame buffer into canvas pixels: one table look-up per pixel, written as a 32-bit
// word into a view of the canvas's ImageData (see oled-color.ts for the byte order of the words).

import { FB_SIZE, type FrameBuffer } from './frame-buffer';
import { OLED_TABLE } from './oled-color';

// A canvas showing w × h pixels of a frame buffer from (sx, sy) on, one canvas pixel per buffer pixel.
export interface PanelView {
  readonly id: string;
  readonly w: number;
  readonly h: number;
  readonly sx: number;
  readonly sy: number;
}

// out gets w × h words, row by row: the buffer's pixels from (sx, sy) on. Pixels beyond the buffer stay
// transparent. Make out once per canvas: new Uint32Array(imageData.data.buffer).
export function convertRegion(
  fb: FrameBuffer,
  sx: number,
  sy: number,
  w: number,
  h: number,
  out: Uint32Array,
  table: Uint32Array = OLED_TABLE,
): void {
  // Clip once so the per-pixel loop is a plain table look-up.
  const x0 = Math.max(sx, 0);
  const x1 = Math.min(sx + w, FB_SIZE);
  for (let j = 0; j < h; j++) {
    const y = sy + j;
    const row = j * w;
    if (y < 0 || y >= FB_SIZE || x1 <= x0) {
      out.fill(0, row, row + w);
      continue;
    }
    out.fill(0, row, row + x0 - sx);
    const src = y * FB_SIZE + sx;
    for (let i = x0 - sx; i < x1 - sx; i++) out[row + i] = table[fb[src + i] as number] as number;
    out.fill(0, row + x1 - sx, row + w);
  }
}
