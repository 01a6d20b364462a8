// The mirror's 128 × 128 RGB565 frame buffer and its pixel and line primitives, under the names the pedal's
// drawing code uses. Coordinates are truncated towards zero first; pixels outside the buffer are dropped.

export const FB_SIZE = 128;
export type FrameBuffer = Uint16Array;

export function createFrameBuffer(): FrameBuffer {
  return new Uint16Array(FB_SIZE * FB_SIZE);
}

export function clear(fb: FrameBuffer): void {
  fb.fill(0);
}

export function writePixel(fb: FrameBuffer, x: number, y: number, c: number): void {
  const px = Math.trunc(x);
  const py = Math.trunc(y);
  if (px >= 0 && px < FB_SIZE && py >= 0 && py < FB_SIZE) fb[py * FB_SIZE + px] = c;
}

// Only the linear index is checked: an x outside 0..127 lands on a neighbouring row.
export function pixelRaw(fb: FrameBuffer, x: number, y: number, c: number): void {
  const i = Math.trunc(y) * FB_SIZE + Math.trunc(x);
  if (i >= 0 && i < fb.length) fb[i] = c;
}

export function bufRead(fb: FrameBuffer, row: number, column: number): number {
  const r = Math.trunc(row);
  const col = Math.trunc(column);
  return r >= 0 && r < FB_SIZE && col >= 0 && col < FB_SIZE ? (fb[r * FB_SIZE + col] ?? 0) : 0;
}

// h pixels down from y; a negative h draws |h| pixels up from y.
export function drawFastVLine(fb: FrameBuffer, x: number, y: number, h: number, c: number): void {
  const px = Math.trunc(x);
  let py = Math.trunc(y);
  let n = Math.trunc(h);
  if (n < 0) {
    n = -n;
    py -= n - 1;
  }
  if (px < 0 || px >= FB_SIZE) return;
  const top = Math.max(py, 0);
  const end = Math.min(py + n, FB_SIZE);
  for (let r = top; r < end; r++) fb[r * FB_SIZE + px] = c;
}

// w pixels right from x; a negative w draws |w| pixels left from x.
export function drawFastHLine(fb: FrameBuffer, x: number, y: number, w: number, c: number): void {
  let px = Math.trunc(x);
  const py = Math.trunc(y);
  let n = Math.trunc(w);
  if (n < 0) {
    n = -n;
    px -= n - 1;
  }
  if (py < 0 || py >= FB_SIZE) return;
  const left = Math.max(px, 0);
  const end = Math.min(px + n, FB_SIZE);
  fb.fill(c, py * FB_SIZE + left, py * FB_SIZE + Math.max(end, left));
}

export const writeFastHLine = drawFastHLine;

export function fillRect(fb: FrameBuffer, x: number, y: number, w: number, h: number, c: number): void {
  const x0 = Math.trunc(x);
  const x1 = x0 + Math.trunc(w);
  for (let i = x0; i < x1; i++) drawFastVLine(fb, i, y, h, c);
}

// Bresenham, stepping along the longer axis; the error starts at half the run.
export function writeLine(fb: FrameBuffer, xa: number, ya: number, xb: number, yb: number, c: number): void {
  let x0 = Math.trunc(xa);
  let y0 = Math.trunc(ya);
  let x1 = Math.trunc(xb);
  let y1 = Math.trunc(yb);
  const steep = Math.abs(y1 - y0) > Math.abs(x1 - x0);
  let t: number;
  if (steep) {
    t = x0;
    x0 = y0;
    y0 = t;
    t = x1;
    x1 = y1;
    y1 = t;
  }
  if (x0 > x1) {
    t = x0;
    x0 = x1;
    x1 = t;
    t = y0;
    y0 = y1;
    y1 = t;
  }
  const dx = x1 - x0;
  const dy = Math.abs(y1 - y0);
  const ystep = y0 < y1 ? 1 : -1;
  let err = Math.trunc(dx / 2);
  for (; x0 <= x1; x0++) {
    if (steep) writePixel(fb, y0, x0, c);
    else writePixel(fb, x0, y0, c);
    err -= dy;
    if (err < 0) {
      y0 += ystep;
      err += dx;
    }
  }
}

export function drawLine(fb: FrameBuffer, xa: number, ya: number, xb: number, yb: number, c: number): void {
  const x0 = Math.trunc(xa);
  const y0 = Math.trunc(ya);
  const x1 = Math.trunc(xb);
  const y1 = Math.trunc(yb);
  if (x0 === x1) drawFastVLine(fb, x0, Math.min(y0, y1), Math.abs(y1 - y0) + 1, c);
  else if (y0 === y1) drawFastHLine(fb, Math.min(x0, x1), y0, Math.abs(x1 - x0) + 1, c);
  else writeLine(fb, x0, y0, x1, y1, c);
}

// The two-column step: joins y0 at column x to y1 at column x + 1 with vertical runs, so a trace drawn
// column by column stays one pixel wide and unbroken.
export function writeLineOnePixelWidthFast(fb: FrameBuffer, x: number, ya: number, yb: number, c: number): void {
  const px = Math.trunc(x);
  const y0 = Math.trunc(ya);
  const y1 = Math.trunc(yb);
  const d = y1 - y0;
  if (d === 0 || d === 1 || d === -1) {
    writePixel(fb, px, y0, c);
    writePixel(fb, px + 1, y1, c);
    return;
  }
  const m = y0 + Math.sign(d) * Math.trunc(Math.abs(d) / 2);
  drawFastVLine(fb, px, Math.min(y0, m), Math.abs(m - y0) + 1, c);
  drawFastVLine(fb, px + 1, Math.min(m, y1), Math.abs(y1 - m) + 1, c);
}
