// The window's notices about files dragged over it ("drag://enter", "drag://over", "drag://drop"): a position
// in device pixels, and for a drop the files' full paths.

import { hasFields, isNumber, isRecord, isText } from '../common/record';

export interface Point {
  readonly x: number;
  readonly y: number;
}

export interface DropNotice {
  readonly paths: readonly string[];
  readonly position: Point | null;
}

const POINT = { x: isNumber, y: isNumber };

const pointOf = (v: unknown): Point | null => (hasFields(v, POINT) ? { x: v.x, y: v.y } : null);

// Null for a notice without a usable position (the hit test then finds no pane).
export const dragPosition = (payload: unknown): Point | null => (isRecord(payload) ? pointOf(payload.position) : null);

// Null for a payload that names no files.
export function dropNotice(payload: unknown): DropNotice | null {
  if (!isRecord(payload) || !Array.isArray(payload.paths)) return null;
  const paths = payload.paths.filter(isText);
  return { paths, position: pointOf(payload.position) };
}

// Which storage library pane a drag is over, so WAV files dropped on it need no kind dialog.
export interface Pane {
  readonly kind: 'table' | 'sample';
  // The pane's client rectangle (getBoundingClientRect); a hidden pane has no size and is never hit.
  readonly left: number;
  readonly top: number;
  readonly width: number;
  readonly height: number;
}

// `x`, `y` in device pixels as the window reports them, divided by the device pixel ratio. Panes are only a
// target while the pedal's drive is mounted.
export function hitPane(
  x: number,
  y: number,
  pixelRatio: number,
  panes: readonly Pane[],
  mounted: boolean,
): 'table' | 'sample' | null {
  if (!mounted || !(pixelRatio > 0)) return null;
  const cx = x / pixelRatio;
  const cy = y / pixelRatio;
  const hit = panes.find((p) => cx >= p.left && cx < p.left + p.width && cy >= p.top && cy < p.top + p.height);
  return hit?.kind ?? null;
}
