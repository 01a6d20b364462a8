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
