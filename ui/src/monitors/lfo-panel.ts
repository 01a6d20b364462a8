// The two LFO panels: each LFO's wave scrolled by its phase, or, for S&H and RANDOM, its recent output.

import { type FrameBuffer, clear, writeLineOnePixelWidthFast } from '../common/frame-buffer';
import { drawRoundRect } from '../common/frame-shapes';
import { DARK_RED, GREEN, GREY } from '../common/rgb565';
import type { ParamReader } from './param-reader';
import type { TelemFrame } from './telem-frame';

const LFO_WAVE_IDS = [38, 40] as const;
const SHAPED_WAVES = 5;
const SAMPLE_AND_HOLD = 5;
const RANDOM = 6;

export interface LfoPanelState {
  // lfo / 127 of recent frames, oldest first, one history per LFO.
  readonly histories: readonly [Float64Array, Float64Array];
}

export function createLfoPanelState(): LfoPanelState {
  return { histories: [new Float64Array(128), new Float64Array(128)] };
}

// SINE, RAMP UP, RAMP DN, TRIANGLE, SQUARE sampled at t = 0..127, wave w at w × 128 + t.
export function lfoShape(wave: number, t: number): number {
  switch (wave) {
    case 0:
      return Math.sin((2 * Math.PI * (t + 1)) / 128);
    case 1:
      return -1 + (t + 1) / 64;
    case 2:
      return 1 - t / 64;
    case 3:
      return t <= 63 ? -1 + (t + 1) / 32 : 1 - (t - 63) / 32;
    default:
      return t < 64 ? -1 : 1;
  }
}

const SHAPES = Float64Array.from({ length: SHAPED_WAVES * 128 }, (_, i) => lfoShape(Math.trunc(i / 128), i % 128));

const y = (v: number): number => 34 + Math.trunc((1 - v) * 22);

function drawLfo(fb: FrameBuffer, n: 0 | 1, history: Float64Array, wave: number, phase: number): void {
  const left = 64 * n;
  const columns = n === 0 ? 62 : 63;
  const colour = n === 0 ? DARK_RED : GREEN;
  if (wave < SHAPED_WAVES) {
    const d = phase / 2;
    const shape = wave * 128;
    for (let u = 0; u < columns; u++) {
      const a = SHAPES[shape + (Math.trunc(u + 127 + d) & 127)] ?? 0;
      const b = SHAPES[shape + (Math.trunc(u + 128 + d) & 127)] ?? 0;
      writeLineOnePixelWidthFast(fb, left + u, y(a), y(b), colour);
    }
  } else if (wave === SAMPLE_AND_HOLD || wave === RANDOM) {
    for (let u = 0; u < columns; u++) {
      writeLineOnePixelWidthFast(fb, left + u, y(history[2 * u] ?? 0), y(history[2 * u + 2] ?? 0), colour);
    }
  }
}

function push(history: Float64Array, output: number): void {
  history.copyWithin(0, 4);
  history.fill(output / 127, 123, 127);
}

// Without an edit buffer both LFOs show the first wave; the histories scroll either way.
export function drawLfoPanels(fb: FrameBuffer, state: LfoPanelState, t: TelemFrame, p: ParamReader | null): void {
  clear(fb);
  const [h1, h2] = state.histories;
  push(h1, t.lfo1);
  push(h2, t.lfo2);
  drawLfo(fb, 0, h1, p?.(LFO_WAVE_IDS[0]) ?? 0, t.lfo1_phase);
  drawLfo(fb, 1, h2, p?.(LFO_WAVE_IDS[1]) ?? 0, t.lfo2_phase);
  drawRoundRect(fb, 0, 28, 63, 56, 3, GREY);
  drawRoundRect(fb, 64, 28, 64, 56, 3, GREY);
}
