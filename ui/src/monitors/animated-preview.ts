// The animated oscillator A preview is a large vector drawing, so it is redrawn only when the value it
// shows moves: the sync ratio of a HARDSYNC wave or the morph position of a MORPH wave.

import { syncRatio } from './hard-sync-view';
import { morphPosition } from './morph-view';
import { type ParamReader, paramOr0 } from './param-reader';
import type { TelemFrame } from './telem-frame';

export interface AnimatedPreviewMemory {
  // The value last drawn; NaN after a full redraw from the edit buffer.
  last: number;
}

export function createAnimatedPreviewMemory(): AnimatedPreviewMemory {
  return { last: Number.NaN };
}

export function resetAnimatedPreview(memory: AnimatedPreviewMemory): void {
  memory.last = Number.NaN;
}

const isMorph = (wave: number): boolean => (wave >= 20 && wave <= 49) || (wave >= 80 && wave <= 89);

// The moving value for this frame, or null for waves whose preview does not move.
export function animatedValue(p: ParamReader, t: TelemFrame): number | null {
  const wave = paramOr0(p, 2);
  if (wave <= 19) return syncRatio(p, t);
  if (isMorph(wave)) return morphPosition(p, t);
  return null;
}

// True, remembering the value, when the preview must be redrawn for it.
export function takeAnimatedRedraw(memory: AnimatedPreviewMemory, value: number | null): boolean {
  if (value === null || value === memory.last) return false;
  memory.last = value;
  return true;
}
