// The eleven scope styles, each drawing one shaped frame into a cleared buffer. Styles that move between
// frames (CIRCLE, STRIPE, CUBE, LISSAJOUS) keep their motion in a ScopeMotion.

import { FB_SIZE, type FrameBuffer, drawLine, fillRect, writeLineOnePixelWidthFast, writePixel } from '../common/frame-buffer';
import { drawCircle, drawEllipse } from '../common/frame-shapes';
import { MOZAIC_NOISE, NOISE_COLUMNS } from './mozaic-noise';
import { blend } from '../common/rgb565';
import { type ScopeSignal, scaleSamples, tiltCorrect } from './scope-signal';

const STRIPE_ROWS = 16;

export interface ScopeMotion {
  circlePhase: number;
  cubeAngle: number;
  lissajousOffset: number;
  // 16 rows of 128 heights, row r at r × 128; stripeRow is the row the next frame writes.
  readonly stripes: Int8Array;
  stripeRow: number;
}

export function createScopeMotion(): ScopeMotion {
  return {
    circlePhase: 0,
    cubeAngle: 60,
    lissajousOffset: 0,
    stripes: new Int8Array(STRIPE_ROWS * 128),
    stripeRow: 0,
  };
}

export type ScopeStyle = (fb: FrameBuffer, sig: ScopeSignal, motion: ScopeMotion) => void;

const at = (s: Float64Array, i: number): number => s[i] ?? 0;
const wave = (v: number, gain: number): number => Math.trunc((1 - v * gain) * 58);

const normal: ScopeStyle = (fb, { s, level, gain, line }) => {
  const last = 63 + Math.trunc(63 * level);
  for (let x = Math.trunc(63 * (1 - level)); x <= last; x++) {
    drawLine(fb, x, wave(at(s, x), gain), x + 1, wave(at(s, x + 1), gain), line);
  }
};

const R = 0.7071;

const diamond: ScopeStyle = (fb, { s, level, line }) => {
  const gain = 0.5 * level;
  for (let f = Math.trunc(126 * (1 - level)); f <= 126; f++) {
    const x0 = f;
    const y0 = wave(at(s, f), gain);
    const x1 = f + 1;
    const y1 = wave(at(s, f + 1), gain);
    drawLine(
      fb,
      Math.trunc(-R * x0 - R * y0) + 110,
      Math.trunc(R * x0 - R * y0) + 48,
      Math.trunc(-R * x1 - R * y1) + 110,
      Math.trunc(R * x1 - R * y1) + 48,
      line,
    );
  }
  for (let y = 0; y < 64; y++) {
    for (let x = 0; x < 64; x++) {
      const v = fb[y * FB_SIZE + x] ?? 0;
      fb[y * FB_SIZE + 127 - x] = v;
      fb[(127 - y) * FB_SIZE + x] = v;
      fb[(127 - y) * FB_SIZE + 127 - x] = v;
    }
  }
};

const circle: ScopeStyle = (fb, { s, level, gain, line }, motion) => {
  scaleSamples(s, 0.5 * gain);
  tiltCorrect(s);
  const n = Math.trunc(127 * Math.min(1.2 * level, 1));
  const phase = motion.circlePhase;
  let x0 = 0;
  let y0 = 0;
  for (let f = 0; f <= n; f++) {
    const rho = 32 * at(s, f) + 32;
    const angle = (2 * Math.PI * f) / 127 + phase;
    const x1 = 64 + rho * Math.cos(angle);
    const y1 = 64 + rho * Math.sin(angle);
    if (f > 0) drawLine(fb, x0, y0, x1, y1, line);
    x0 = x1;
    y0 = y1;
  }
  motion.circlePhase = (phase + 0.05) % (2 * Math.PI);
};

const KALEID_ANGLE = ((Math.PI / 4) * 444) / 127;
const KALEID_COS = Math.cos(KALEID_ANGLE);
const KALEID_SIN = Math.sin(KALEID_ANGLE);

const kaleid: ScopeStyle = (fb, { s, level, gain, line }) => {
  scaleSamples(s, 0.2 * gain);
  const n = Math.trunc(127 * level);
  let x0 = 0;
  let y0 = 0;
  for (let w = 0; w <= n; w++) {
    const y = wave(at(s, w), gain);
    const x1 = Math.trunc(w * KALEID_COS - y * KALEID_SIN) + 93;
    const y1 = Math.trunc(w * KALEID_SIN + y * KALEID_COS) + 113;
    if (w > 0) drawLine(fb, x0, y0, x1, y1, line);
    x0 = x1;
    y0 = y1;
  }
  // The triangle below the anti-diagonal of the lower-left quarter, copied into the eight symmetric places.
  for (let w = 0; w < 64; w++) {
    for (let i = 0; i <= 63 - w; i++) {
      const v = fb[(64 + w) * FB_SIZE + i] ?? 0;
      fb[i * FB_SIZE + 64 + w] = v;
      fb[(64 + w) * FB_SIZE + 127 - i] = v;
      fb[(127 - i) * FB_SIZE + 63 - w] = v;
      fb[(63 - w) * FB_SIZE + i] = v;
      fb[i * FB_SIZE + 63 - w] = v;
      fb[(63 - w) * FB_SIZE + 127 - i] = v;
      fb[(127 - i) * FB_SIZE + 64 + w] = v;
    }
  }
};

const warp: ScopeStyle = (fb, { s, level, loud, color }) => {
  for (let i = 0; i < s.length; i++) s[i] = Math.abs(at(s, i));
  const n = Math.trunc(64 * level);
  for (let k = 0; k < n; k++) drawCircle(fb, 64, 64, 2 * k, blend(0, color, loud * at(s, 2 * k)));
};

const stripe: ScopeStyle = (fb, { s, level, gain, line }, motion) => {
  const h = motion.stripes;
  const current = motion.stripeRow;
  for (let i = 0; i < 128; i++) h[current * 128 + i] = Math.trunc(8 * at(s, i) * gain);
  const first = Math.trunc(15 * (1 - level));
  for (let x = 0; x < 127; x++) {
    for (let c = first; c <= 15; c++) {
      const d = ((current + c + 1) % STRIPE_ROWS) * 128;
      writeLineOnePixelWidthFast(fb, x, (h[d + x] ?? 0) + 4 + 8 * c, (h[d + x + 1] ?? 0) + 4 + 8 * c, line);
    }
  }
  motion.stripeRow = (current + 1) % STRIPE_ROWS;
};

const tunnel: ScopeStyle = (fb, { s, level, gain, line }) => {
  scaleSamples(s, 0.5 * gain);
  for (let f = Math.trunc(15 * (1 - level)); f <= 15; f++) {
    const u = (83 / 127) * (1 - (0.6 * f) / 15);
    const v = at(s, 8 * f);
    drawEllipse(fb, 44 + 5 * f, 64, (57 + 28.5 * v) * u, (73 + 36.5 * v) * u, line);
  }
};

const index: ScopeStyle = (fb, { s, level, gain, brightness, line }) => {
  scaleSamples(s, 0.5 * gain);
  const upper = blend(0, line, 0.5 * brightness);
  const slant = blend(0, line, 0.6 * brightness);
  for (let d = 0; d < 16; d++) {
    const x = 8 * d;
    const u = Math.trunc((1 - at(s, 8 * d) * gain) * (1 + 57 * level));
    drawLine(fb, x, 0, x, u - 4, upper);
    drawLine(fb, x, u - 4, x + 4, u, slant);
    drawLine(fb, x + 4, u, x + 4, 128, line);
  }
};

const rnd = (x: number): number => Math.floor(x + 0.5);
const CUBE_CORNERS = [-1, -1, 1, 1, -1, 1, 1, 1, 1, -1, 1, 1, -1, -1, -1, 1, -1, -1, 1, 1, -1, -1, 1, -1];
const CUBE_EDGES = [0, 1, 1, 2, 2, 3, 3, 0, 4, 5, 5, 6, 6, 7, 7, 4, 0, 4, 1, 5, 2, 6, 3, 7];
const cubeScreen = new Float64Array(16);

const cube: ScopeStyle = (fb, { s, level, gain, line }, motion) => {
  scaleSamples(s, gain);
  tiltCorrect(s);
  const theta = motion.cubeAngle;
  const phi = theta / 2;
  const scale = 112 * level + 8;
  for (let k = 0; k < 8; k++) {
    const x = CUBE_CORNERS[3 * k] ?? 0;
    const y = CUBE_CORNERS[3 * k + 1] ?? 0;
    const z = CUBE_CORNERS[3 * k + 2] ?? 0;
    const x1 = x * Math.cos(theta) - z * Math.sin(theta);
    const z1 = x * Math.sin(theta) + z * Math.cos(theta);
    const y1 = y * Math.cos(phi) - z1 * Math.sin(phi);
    const z2 = y * Math.sin(phi) + z1 * Math.cos(phi) - 4;
    cubeScreen[2 * k] = rnd(64 + (scale * x1) / z2);
    cubeScreen[2 * k + 1] = rnd(32 + (scale * y1) / z2) + 32;
  }
  for (let e = 0; e < 12; e++) {
    const a = CUBE_EDGES[2 * e] ?? 0;
    const b = CUBE_EDGES[2 * e + 1] ?? 0;
    const ax = cubeScreen[2 * a] ?? 0;
    const ay = cubeScreen[2 * a + 1] ?? 0;
    const ex = (cubeScreen[2 * b] ?? 0) - ax;
    const ey = (cubeScreen[2 * b + 1] ?? 0) - ay;
    const len = Math.hypot(ex, ey);
    // The unit normal (-ey, ex); an edge seen end-on has none and is not pushed.
    const nx = len > 0 ? -ey / len : 0;
    const ny = len > 0 ? ex / len : 0;
    for (let d = 0; d < 128; d++) {
      const push = 5 * at(s, d);
      writePixel(fb, rnd(ax + (ex * d) / 127 + push * nx), rnd(ay + (ey * d) / 127 + push * ny), line);
    }
  }
  motion.cubeAngle = theta + 0.03;
};

const lissajousCoord = (s: Float64Array, i: number): number => Math.trunc(64 + 63 * at(s, i & 127));

const lissajous: ScopeStyle = (fb, { s, level, gain, line }, motion) => {
  scaleSamples(s, gain);
  const k = motion.lissajousOffset;
  const faint = blend(0, line, 0.5);
  const n = Math.trunc(128 * level);
  for (let u = 0; u < n; u++) {
    const x = lissajousCoord(s, u);
    const y = lissajousCoord(s, u + k);
    if (x >= 0 && x < FB_SIZE && y >= 0 && y < FB_SIZE) {
      drawLine(fb, x, y, lissajousCoord(s, u + 1), lissajousCoord(s, u + 1 + k), faint);
      writePixel(fb, x, y, line);
    }
  }
  motion.lissajousOffset = (k + 1) & 127;
};

const mozaicHeights = new Int32Array(64);

const mozaic: ScopeStyle = (fb, { s, level, gain, line }) => {
  for (let d = 0; d < 64; d++) mozaicHeights[d] = Math.max(0, Math.trunc((at(s, 2 * d) * gain + 1) * 5.5));
  const first = Math.trunc(31 * (1 - level));
  const last = Math.trunc(32 * (1 + level)) - 1;
  for (let d = first; d <= last; d++) {
    const b = Math.min(2 * (mozaicHeights[d] ?? 0), NOISE_COLUMNS - 1);
    for (let f = first; f <= last; f++) {
      const a = Math.min(mozaicHeights[f] ?? 0, 10);
      fillRect(fb, 2 * f, 2 * d, 2, 2, blend(0, line, MOZAIC_NOISE[a * NOISE_COLUMNS + b] ?? 0));
    }
  }
};

// Indexed by the scope-mode value; 11 (RANDOM) picks among these.
export const SCOPE_STYLES: readonly ScopeStyle[] = [
  normal,
  diamond,
  circle,
  kaleid,
  warp,
  stripe,
  tunnel,
  index,
  cube,
  lissajous,
  mozaic,
];
