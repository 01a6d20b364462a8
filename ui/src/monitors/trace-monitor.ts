// The trace monitors of the pitch and volume targets: how far the target is moved, scrolling right to left.

import { type FrameBuffer, clear, drawFastHLine, drawFastVLine, fillRect, writeLineOnePixelWidthFast } from '../common/frame-buffer';
import { BLACK, BLUE_VIOLET, DARK_GREY, GREY, MID_GREY, RED, WHITE, blend } from '../common/rgb565';
import { bip, exp5 } from './mod-targets';
import type { ModTarget } from './mod-targets';
import { type ParamReader, paramOr0 } from './param-reader';
import type { TelemFrame } from './telem-frame';

const START = 117;
const FILL_SPAN = 117;
// White, like the other live lines drawn over the dark grid.
const TRACE_COLOR = WHITE;
const METER_MARK = blend(RED, BLUE_VIOLET, 0.2);

export interface TraceState {
  // Recent trace rows, newest at idx.
  readonly buf: Int8Array;
  idx: number;
  dispCnt: number;
  // While filling, only the values written since the reset are drawn.
  init: boolean;
}

export function createTraceState(volume: boolean): TraceState {
  const state: TraceState = { buf: new Int8Array(128), idx: 0, dispCnt: 0, init: true };
  resetTrace(state, volume);
  return state;
}

export function resetTrace(state: TraceState, volume: boolean): void {
  state.buf.fill(volume ? 0 : 48);
  state.idx = START;
  state.dispCnt = 0;
  state.init = true;
}

export function advanceTrace(state: TraceState): void {
  state.idx = (state.idx + 1) & 127;
  state.dispCnt++;
  if (state.dispCnt > FILL_SPAN) {
    state.dispCnt = 0;
    state.init = false;
  }
}

const depth = (p: ParamReader, id: number, volume: boolean): number =>
  volume ? paramOr0(p, id) / 127 : exp5(paramOr0(p, id) / 127);

// The target's movement, -1..1. Pitch targets take the LFO depths exponentially, volume targets linearly.
export function traceAmount(p: ParamReader, target: ModTarget, t: TelemFrame): number {
  const b = target.base;
  const volume = target.kind === 'volume';
  const amount =
    (t.adsr / 255) * bip(p(b)) +
    (t.lfo1 / 127) * depth(p, b + 1, volume) +
    (t.lfo2 / 127) * depth(p, b + 2, volume) +
    (t.env / 127) * bip(p(b + 3));
  return Math.min(Math.max(amount, -1), 1);
}

// Grid lines 32 pixels apart, brighter to the right, moving left with the ring.
export function drawMovingGrid(fb: FrameBuffer, idx: number, top: number): void {
  const first = (100 - idx + 128) & 127;
  for (let k = 0; k < 4; k++) {
    const x = (first - 32 * k) & 127;
    drawFastVLine(fb, x, top, 34, blend(DARK_GREY, GREY, (x / 127) ** 2));
  }
}

export function drawTraceMonitor(fb: FrameBuffer, state: TraceState, target: ModTarget, t: TelemFrame, p: ParamReader): void {
  clear(fb);
  const amount = traceAmount(p, target, t);
  advanceTrace(state);
  drawMovingGrid(fb, state.idx, 38);
  let base: number;
  let value: number;
  if (target.kind === 'volume') {
    const m = paramOr0(p, target.volId ?? 0) / 127;
    const level = Math.min(Math.max((amount + m) * 32, 0), 32);
    base = Math.trunc(38 - 32 * m + 32);
    value = 38 - level + 32;
  } else {
    base = 55;
    value = 55 - Math.min(Math.max(amount * 16 + 16, 0), 32) + 16;
  }
  drawFastHLine(fb, 0, base, 123, BLACK);
  const buf = state.buf;
  buf[state.idx] = Math.trunc(value);
  const segments = state.init ? state.dispCnt - 1 : FILL_SPAN - 1;
  for (let a = 0; a < segments; a++) {
    const newer = buf[(state.idx - a) & 127] ?? 0;
    const older = buf[(state.idx - a - 1) & 127] ?? 0;
    writeLineOnePixelWidthFast(fb, 116 - a, older, newer, TRACE_COLOR);
  }
  fillRect(fb, 117, 39, 6, 32, DARK_GREY);
  drawFastHLine(fb, 117, 38, 6, GREY);
  drawFastHLine(fb, 117, 71, 6, GREY);
  drawFastHLine(fb, 117, base, 6, MID_GREY);
  drawFastHLine(fb, 117, buf[state.idx] ?? 0, 6, METER_MARK);
  fillRect(fb, 123, 0, 5, 128, BLACK);
}
