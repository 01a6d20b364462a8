// The drawing calls of the envelope and filter pictures, behind one small interface so their geometry can
// be checked call by call; framePen draws them into a frame buffer.

import { type FrameBuffer, drawLine } from '../common/frame-buffer';
import { drawBezier, drawCircle, fillCircle, fillTriangle } from '../common/frame-shapes';

export interface CurvePen {
  line(x0: number, y0: number, x1: number, y1: number, c: number): void;
  // Quadratic, from (x0, y0) to (x1, y1) pulled towards (cx, cy).
  bezier(x0: number, y0: number, cx: number, cy: number, x1: number, y1: number, c: number): void;
  // A filled circle, then, unless ring is null, a circle of the same radius around it.
  dot(x: number, y: number, r: number, fill: number, ring: number | null): void;
  triangle(x0: number, y0: number, x1: number, y1: number, x2: number, y2: number, c: number): void;
}

export function framePen(fb: FrameBuffer): CurvePen {
  return {
    line: (x0, y0, x1, y1, c) => {
      drawLine(fb, x0, y0, x1, y1, c);
    },
    bezier: (x0, y0, cx, cy, x1, y1, c) => {
      drawBezier(fb, x0, y0, cx, cy, x1, y1, c);
    },
    dot: (x, y, r, fill, ring) => {
      fillCircle(fb, x, y, r, fill);
      if (ring !== null) drawCircle(fb, x, y, r, ring);
    },
    triangle: (x0, y0, x1, y1, x2, y2, c) => {
      fillTriangle(fb, x0, y0, x1, y1, x2, y2, c);
    },
  };
}
