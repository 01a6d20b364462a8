// The envelope-follower panel: its recent output scrolling right to left, with a level meter.

import { type FrameBuffer, clear, drawFastHLine, fillRect, writeLineOnePixelWidthFast } from '../common/frame-buffer';
import { BLUE_VIOLET, DARK_GREY, GREY, RED, WHITE, blend } from '../common/rgb565';
import type { TelemFrame } from './telem-frame';
import { drawMovingGrid } from './trace-monitor';

const METER_MARK = blend(RED, BLUE_VIOLET, 0.2);

export interface EnvFollowerState {
  // env / 127 of recent frames; idx is where the next one goes.
  readonly ring: Float64Array;
  idx: number;
}

export function createEnvFollowerState(): EnvFollowerState {
  return { ring: new Float64Array(128), idx: 0 };
}

const y = (v: number): number => Math.trunc(70 - 32 * v);

export function drawEnvFollower(fb: FrameBuffer, state: EnvFollowerState, t: TelemFrame): void {
  clear(fb);
  const ring = state.ring;
  ring[state.idx] = t.env / 127;
  state.idx = (state.idx + 1) & 127;
  drawMovingGrid(fb, state.idx, 37);
  // Columns 0..120, the newest value at 120.
  for (let x = 0; x < 120; x++) {
    const older = ring[(state.idx - 121 + x) & 127] ?? 0;
    const newer = ring[(state.idx - 120 + x) & 127] ?? 0;
    writeLineOnePixelWidthFast(fb, x, y(older), y(newer), WHITE);
  }
  fillRect(fb, 122, 38, 6, 32, DARK_GREY);
  drawFastHLine(fb, 122, 37, 6, GREY);
  drawFastHLine(fb, 122, 70, 6, GREY);
  drawFastHLine(fb, 122, y(ring[(state.idx - 1) & 127] ?? 0), 6, METER_MARK);
}
