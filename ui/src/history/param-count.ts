// How many of the sound's parameters two images hold differently: the bytes that are no parameter (the name,
// padding) do not count.

import { soundParam } from '../params/param-index';
import { IMAGE_SIZE, type Image } from '../preset';

export function differingParams(a: Image, b: Image): number {
  let n = 0;
  for (let id = 0; id < IMAGE_SIZE; id++) if (soundParam(id) !== undefined && (a[id] ?? 0) !== (b[id] ?? 0)) n++;
  return n;
}
