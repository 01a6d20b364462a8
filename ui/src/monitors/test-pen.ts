// Test helper: a pen that writes down its calls, numbers rounded to 0.01, colours in hexadecimal.

import type { CurvePen } from './curve-pen';

const n = (v: number): string => String(Math.round(v * 100) / 100);
const c = (v: number): string => v.toString(16).padStart(4, '0');

export function recordingPen(): { pen: CurvePen; calls: string[] } {
  const calls: string[] = [];
  const pen: CurvePen = {
    line: (x0, y0, x1, y1, col) => calls.push(`line ${n(x0)},${n(y0)} ${n(x1)},${n(y1)} ${c(col)}`),
    bezier: (x0, y0, cx, cy, x1, y1, col) =>
      calls.push(`bezier ${n(x0)},${n(y0)} ${n(cx)},${n(cy)} ${n(x1)},${n(y1)} ${c(col)}`),
    dot: (x, y, r, fill, ring) => calls.push(`dot ${n(x)},${n(y)} r${r} ${c(fill)}${ring === null ? '' : ` ring ${c(ring)}`}`),
    triangle: (x0, y0, x1, y1, x2, y2, col) =>
      calls.push(`triangle ${n(x0)},${n(y0)} ${n(x1)},${n(y1)} ${n(x2)},${n(y2)} ${c(col)}`),
  };
  return { pen, calls };
}
