// Test helper: a region of a frame buffer as text, '#' for a lit pixel and '.' for black.

import { type FrameBuffer, bufRead } from './frame-buffer';

export function render(fb: FrameBuffer, x: number, y: number, w: number, h: number): string[] {
  const rows: string[] = [];
  for (let r = y; r < y + h; r++) {
    let row = '';
    for (let c = x; c < x + w; c++) row += bufRead(fb, r, c) === 0 ? '.' : '#';
    rows.push(row);
  }
  return rows;
}

export function litPixels(fb: FrameBuffer): [number, number][] {
  const out: [number, number][] = [];
  fb.forEach((v, i) => {
    if (v !== 0) out.push([i % 128, Math.trunc(i / 128)]);
  });
  return out;
}
