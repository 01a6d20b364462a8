// Byte-level comparison of two preset images (256 bytes; byte n is parameter n).

import type { ParamValue } from '../params/param-def';

export const IMAGE_SIZE = 256;

// An image as any of the forms it travels in: the JSON array of a command, a copy, a typed array.
export type Image = ArrayLike<number>;

export interface ByteChange {
  readonly id: number;
  readonly before: number;
  readonly after: number;
}

export function imageDiff(before: Image, after: Image): ByteChange[] {
  const diff: ByteChange[] = [];
  for (let id = 0; id < IMAGE_SIZE; id++) {
    const b = before[id] ?? 0;
    const a = after[id] ?? 0;
    if (a !== b) diff.push({ id, before: b, after: a });
  }
  return diff;
}

// A copy of the image with the given bytes replaced (ids outside the image are ignored).
export function withValues(image: Image, values: Iterable<ParamValue>): number[] {
  const copy = Array.from({ length: IMAGE_SIZE }, (_, i) => image[i] ?? 0);
  for (const { id, value } of values) if (id >= 0 && id < IMAGE_SIZE) copy[id] = value;
  return copy;
}
