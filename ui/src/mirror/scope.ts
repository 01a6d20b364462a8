// Draws one scope stream frame into the mirror frame buffer, as the pedal draws its main screen.

import { type FrameBuffer, clear } from '../common/frame-buffer';
import { PALETTE, PALETTE_SIZE, RANDOM_COLOR } from '../common/palette';
import type { PanelView } from '../common/region';
import { type ScopeSignal, createScopeSignal, shapeSignal } from './scope-signal';
import { SCOPE_STYLES, type ScopeMotion, createScopeMotion } from './scope-styles';

export const SCOPE_RANDOM = 11;

export const SCOPE_VIEW: PanelView = { id: 'scope-canvas', w: 128, h: 128, sx: 0, sy: 0 };

// The "hid://viz-frame" payload.
export interface VizFrame {
  readonly viz_type: number;
  readonly engage_level: number;
  readonly rms: number;
  readonly samples: ArrayLike<number>;
  readonly color: number;
  readonly state: number;
}

export interface ScopeState extends ScopeMotion {
  readonly signal: ScopeSignal;
  // 0 ≤ random() < 1; injectable so tests can follow the random colour and style.
  readonly random: () => number;
  // RANDOM: frames since the last change of style, and the style in use (-1 before the first).
  randomCounter: number;
  randomStyle: number;
}

export function createScopeState(random: () => number = Math.random): ScopeState {
  return { ...createScopeMotion(), signal: createScopeSignal(), random, randomCounter: 0, randomStyle: -1 };
}

export function drawScopeFrame(fb: FrameBuffer, frame: VizFrame, state: ScopeState): void {
  clear(fb);
  const color =
    frame.color === RANDOM_COLOR ? (PALETTE[Math.trunc(state.random() * PALETTE_SIZE)] ?? 0) : frame.color;
  let style = frame.viz_type;
  let engage = frame.engage_level;
  if (style === SCOPE_RANDOM) {
    // Quiet playing holds a style longer: up to every 4th frame at level 0, every 2nd at full level.
    const level = Math.min(Math.max(engage / 255, 0), 1);
    state.randomCounter++;
    if (state.randomStyle < 0 || state.randomCounter > 1 + Math.trunc(2 * (1 - level))) {
      state.randomStyle = Math.trunc(state.random() * SCOPE_STYLES.length);
      state.randomCounter = 0;
    }
    style = state.randomStyle;
    engage = 255;
  }
  const draw = SCOPE_STYLES[style];
  if (!draw) return;
  shapeSignal(state.signal, engage, frame.rms, frame.samples, color);
  draw(fb, state.signal, state);
}
