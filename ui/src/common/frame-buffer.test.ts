import { describe, expect, it } from 'vitest';

import {
  bufRead,
  createFrameBuffer,
  drawFastHLine,
  drawFastVLine,
  drawLine,
  fillRect,
  pixelRaw,
  writeLineOnePixelWidthFast,
  writePixel,
} from './frame-buffer';
import { litPixels, render } from './test-render';

describe('pixels', () => {
  it('truncates coordinates and drops pixels outside the buffer', () => {
    const fb = createFrameBuffer();
    writePixel(fb, 2.9, -0.5, 1);
    writePixel(fb, 128, 0, 1);
    writePixel(fb, -1, 5, 1);
    writePixel(fb, 127, 127, 2);
    expect(litPixels(fb)).toEqual([[2, 0], [127, 127]]);
    expect(bufRead(fb, 127, 127)).toBe(2);
    expect(bufRead(fb, 0, 128)).toBe(0);
  });

  it('lets pixelRaw wrap onto the neighbouring row but not leave the buffer', () => {
    const fb = createFrameBuffer();
    pixelRaw(fb, 130, 0, 1);
    pixelRaw(fb, -1, 1, 1);
    pixelRaw(fb, -1, 0, 1);
    pixelRaw(fb, 0, 128, 1);
    expect(litPixels(fb)).toEqual([[127, 0], [2, 1]]);
  });
});

describe('fast lines and rectangles', () => {
  it.each([
    { name: 'down', draw: (fb: Uint16Array) => { drawFastVLine(fb, 1, 1, 3, 1); }, rows: ['....', '.#..', '.#..', '.#..'] },
    { name: 'up with a negative height', draw: (fb: Uint16Array) => { drawFastVLine(fb, 1, 3, -3, 1); }, rows: ['....', '.#..', '.#..', '.#..'] },
    { name: 'right', draw: (fb: Uint16Array) => { drawFastHLine(fb, 1, 0, 3, 1); }, rows: ['.###', '....', '....', '....'] },
    { name: 'left with a negative width', draw: (fb: Uint16Array) => { drawFastHLine(fb, 3, 0, -2, 1); }, rows: ['..##', '....', '....', '....'] },
    { name: 'clipped at the left edge', draw: (fb: Uint16Array) => { drawFastHLine(fb, -2, 0, 4, 1); }, rows: ['##..', '....', '....', '....'] },
    { name: 'a rectangle', draw: (fb: Uint16Array) => { fillRect(fb, 1, 1, 2, 3, 1); }, rows: ['....', '.##.', '.##.', '.##.'] },
    { name: 'nothing for a zero height', draw: (fb: Uint16Array) => { drawFastVLine(fb, 1, 1, 0, 1); }, rows: ['....', '....', '....', '....'] },
  ])('draws $name', ({ draw, rows }) => {
    const fb = createFrameBuffer();
    draw(fb);
    expect(render(fb, 0, 0, 4, 4)).toEqual(rows);
  });
});

describe('drawLine', () => {
  it.each([
    { name: 'shallow', to: [4, 2], rows: ['##...', '..##.', '....#'] },
    { name: 'steep', to: [2, 4], rows: ['#..', '#..', '.#.', '.#.', '..#'] },
  ])('draws a $name line with the error starting at half the run', ({ to, rows }) => {
    const fb = createFrameBuffer();
    drawLine(fb, 0, 0, to[0] ?? 0, to[1] ?? 0, 1);
    expect(render(fb, 0, 0, rows[0]?.length ?? 0, rows.length)).toEqual(rows);
  });

  // From the centre to each octant: both end points lit, one pixel per step along the longer axis, each
  // step moving at most one pixel across; drawing it backwards gives the same pixels.
  it.each([
    [70, 66], [66, 70], [58, 66], [62, 70], [58, 62], [62, 58], [70, 62], [66, 58], [64, 70], [70, 64],
  ])('draws from (64, 64) to (%i, %i) in one unbroken run', (x1, y1) => {
    const fb = createFrameBuffer();
    drawLine(fb, 64, 64, x1, y1, 1);
    const pixels = litPixels(fb);
    const n = Math.max(Math.abs(x1 - 64), Math.abs(y1 - 64)) + 1;
    expect(pixels).toHaveLength(n);
    expect(bufRead(fb, 64, 64)).toBe(1);
    expect(bufRead(fb, y1, x1)).toBe(1);
    const back = createFrameBuffer();
    drawLine(back, x1, y1, 64, 64, 1);
    expect(litPixels(back)).toEqual(pixels);
    const major = Math.abs(x1 - 64) >= Math.abs(y1 - 64) ? 0 : 1;
    const sorted = [...pixels].sort((a, b) => a[major] - b[major]);
    for (let i = 1; i < sorted.length; i++) {
      const p = sorted[i - 1] ?? [0, 0];
      const q = sorted[i] ?? [0, 0];
      expect(Math.abs(q[0] - p[0])).toBeLessThanOrEqual(1);
      expect(Math.abs(q[1] - p[1])).toBeLessThanOrEqual(1);
    }
  });
});

describe('two-column step', () => {
  it.each([
    { name: 'equal rows', y0: 2, y1: 2, rows: ['..', '..', '##', '..', '..', '..', '..', '..'] },
    { name: 'a step of one', y0: 2, y1: 3, rows: ['..', '..', '#.', '.#', '..', '..', '..', '..'] },
    { name: 'a run down, meeting at the midpoint', y0: 2, y1: 7, rows: ['..', '..', '#.', '#.', '##', '.#', '.#', '.#'] },
    { name: 'a run up', y0: 7, y1: 3, rows: ['..', '..', '..', '.#', '.#', '##', '#.', '#.'] },
  ])('joins $name', ({ y0, y1, rows }) => {
    const fb = createFrameBuffer();
    writeLineOnePixelWidthFast(fb, 0, y0, y1, 1);
    expect(render(fb, 0, 0, 2, 8)).toEqual(rows);
  });
});
