// Circles, ellipses, triangles, rounded rectangles and Bézier curves on the mirror frame buffer.

import { type FrameBuffer, drawFastHLine, drawFastVLine, writePixel } from './frame-buffer';

// Midpoint circle: the four axis points, then eight octant points per step.
export function drawCircle(fb: FrameBuffer, cx: number, cy: number, radius: number, c: number): void {
  const x0 = Math.trunc(cx);
  const y0 = Math.trunc(cy);
  const r = Math.trunc(radius);
  let f = 1 - r;
  let ddx = 1;
  let ddy = -2 * r;
  let x = 0;
  let y = r;
  writePixel(fb, x0, y0 + r, c);
  writePixel(fb, x0, y0 - r, c);
  writePixel(fb, x0 + r, y0, c);
  writePixel(fb, x0 - r, y0, c);
  while (x < y) {
    if (f >= 0) {
      y--;
      ddy += 2;
      f += ddy;
    }
    x++;
    ddx += 2;
    f += ddx;
    writePixel(fb, x0 + x, y0 + y, c);
    writePixel(fb, x0 - x, y0 + y, c);
    writePixel(fb, x0 + x, y0 - y, c);
    writePixel(fb, x0 - x, y0 - y, c);
    writePixel(fb, x0 + y, y0 + x, c);
    writePixel(fb, x0 - y, y0 + x, c);
    writePixel(fb, x0 + y, y0 - x, c);
    writePixel(fb, x0 - y, y0 - x, c);
  }
}

// One quarter of a midpoint circle per mask bit: 1 top left, 2 top right, 4 bottom right, 8 bottom left.
// Like the full circle it leaves out the axis points; the straight edges of a rounded rectangle supply them.
export function circleQuarter(fb: FrameBuffer, cx: number, cy: number, radius: number, mask: number, c: number): void {
  const x0 = Math.trunc(cx);
  const y0 = Math.trunc(cy);
  const r = Math.trunc(radius);
  let f = 1 - r;
  let ddx = 1;
  let ddy = -2 * r;
  let x = 0;
  let y = r;
  while (x < y) {
    if (f >= 0) {
      y--;
      ddy += 2;
      f += ddy;
    }
    x++;
    ddx += 2;
    f += ddx;
    if (mask & 4) {
      writePixel(fb, x0 + x, y0 + y, c);
      writePixel(fb, x0 + y, y0 + x, c);
    }
    if (mask & 2) {
      writePixel(fb, x0 + x, y0 - y, c);
      writePixel(fb, x0 + y, y0 - x, c);
    }
    if (mask & 8) {
      writePixel(fb, x0 - y, y0 + x, c);
      writePixel(fb, x0 - x, y0 + y, c);
    }
    if (mask & 1) {
      writePixel(fb, x0 - y, y0 - x, c);
      writePixel(fb, x0 - x, y0 - y, c);
    }
  }
}

export function fillCircle(fb: FrameBuffer, cx: number, cy: number, radius: number, c: number): void {
  const x0 = Math.trunc(cx);
  const y0 = Math.trunc(cy);
  const r = Math.trunc(radius);
  for (let dy = -r; dy <= r; dy++) {
    const half = Math.trunc(Math.sqrt(r * r - dy * dy));
    drawFastHLine(fb, x0 - half, y0 + dy, 2 * half + 1, c);
  }
}

// Zingl's integer ellipse, one quadrant walked from (-rx, 0) and mirrored four ways. Flat ellipses stop
// before reaching their top and bottom, so the tips are finished with single pixels up to ry.
export function drawEllipse(fb: FrameBuffer, cx: number, cy: number, radiusX: number, radiusY: number, c: number): void {
  const xm = Math.trunc(cx);
  const ym = Math.trunc(cy);
  const a = Math.trunc(radiusX) & 255;
  const b = Math.trunc(radiusY) & 255;
  let x = -a;
  let y = 0;
  let dx = (1 - 2 * a) * b * b;
  let dy = a * a;
  let err = dx + dy;
  do {
    writePixel(fb, xm - x, ym + y, c);
    writePixel(fb, xm + x, ym + y, c);
    writePixel(fb, xm + x, ym - y, c);
    writePixel(fb, xm - x, ym - y, c);
    const e2 = 2 * err;
    if (e2 >= dx) {
      x++;
      dx += 2 * b * b;
      err += dx;
    }
    if (e2 <= dy) {
      y++;
      dy += 2 * a * a;
      err += dy;
    }
  } while (x <= 0);
  while (y++ < b) {
    writePixel(fb, xm, ym + y, c);
    writePixel(fb, xm, ym - y, c);
  }
}

// Scanline fill between the edges of the triangle sorted by y, with integer division (truncating) along
// each edge. The row of the middle vertex belongs to the lower half, or to the upper one when the lower half
// is flat (a triangle with a flat bottom).
export function fillTriangle(
  fb: FrameBuffer,
  xa: number,
  ya: number,
  xb: number,
  yb: number,
  xc: number,
  yc: number,
  c: number,
): void {
  let x0 = Math.trunc(xa);
  let y0 = Math.trunc(ya);
  let x1 = Math.trunc(xb);
  let y1 = Math.trunc(yb);
  let x2 = Math.trunc(xc);
  let y2 = Math.trunc(yc);
  if (y0 > y1) [x0, y0, x1, y1] = [x1, y1, x0, y0];
  if (y1 > y2) [x1, y1, x2, y2] = [x2, y2, x1, y1];
  if (y0 > y1) [x0, y0, x1, y1] = [x1, y1, x0, y0];
  if (y0 === y2) {
    const a = Math.min(x0, x1, x2);
    const b = Math.max(x0, x1, x2);
    drawFastHLine(fb, a, y0, b - a + 1, c);
    return;
  }
  const dx01 = x1 - x0;
  const dy01 = y1 - y0;
  const dx02 = x2 - x0;
  const dy02 = y2 - y0;
  const dx12 = x2 - x1;
  const dy12 = y2 - y1;
  let sa = 0;
  let sb = 0;
  const last = y1 === y2 ? y1 : y1 - 1;
  let y = y0;
  for (; y <= last; y++) {
    const a = x0 + Math.trunc(sa / dy01);
    const b = x0 + Math.trunc(sb / dy02);
    sa += dx01;
    sb += dx02;
    drawFastHLine(fb, Math.min(a, b), y, Math.abs(b - a) + 1, c);
  }
  sa = dx12 * (y - y1);
  sb = dx02 * (y - y0);
  for (; y <= y2; y++) {
    const a = x1 + Math.trunc(sa / dy12);
    const b = x0 + Math.trunc(sb / dy02);
    sa += dx12;
    sb += dx02;
    drawFastHLine(fb, Math.min(a, b), y, Math.abs(b - a) + 1, c);
  }
}

export function drawRoundRect(fb: FrameBuffer, x: number, y: number, w: number, h: number, radius: number, c: number): void {
  const px = Math.trunc(x);
  const py = Math.trunc(y);
  const pw = Math.trunc(w);
  const ph = Math.trunc(h);
  const r = Math.min(Math.trunc(radius), Math.trunc(Math.min(pw, ph) / 2));
  drawFastHLine(fb, px + r, py, pw - 2 * r, c);
  drawFastHLine(fb, px + r, py + ph - 1, pw - 2 * r, c);
  drawFastVLine(fb, px, py + r, ph - 2 * r, c);
  drawFastVLine(fb, px + pw - 1, py + r, ph - 2 * r, c);
  circleQuarter(fb, px + r, py + r, r, 1, c);
  circleQuarter(fb, px + pw - r - 1, py + r, r, 2, c);
  circleQuarter(fb, px + pw - r - 1, py + ph - r - 1, r, 4, c);
  circleQuarter(fb, px + r, py + ph - r - 1, r, 8, c);
}

const BEZIER_STEPS = 80;

// A quadratic Bézier from (x0, y0) through the pull of (cx, cy) to (x1, y1), plotted as 81 separate points.
export function drawBezier(
  fb: FrameBuffer,
  xa: number,
  ya: number,
  xc: number,
  yc: number,
  xb: number,
  yb: number,
  c: number,
): void {
  const x0 = Math.trunc(xa);
  const y0 = Math.trunc(ya);
  const cx = Math.trunc(xc);
  const cy = Math.trunc(yc);
  const x1 = Math.trunc(xb);
  const y1 = Math.trunc(yb);
  for (let i = 0; i <= BEZIER_STEPS; i++) {
    const t = i / BEZIER_STEPS;
    const u = 1 - t;
    writePixel(fb, u * u * x0 + 2 * u * t * cx + t * t * x1, u * u * y0 + 2 * u * t * cy + t * t * y1, c);
  }
}
