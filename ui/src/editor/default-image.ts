// The sound Set Default writes into the edit buffer: a neutral patch named "default" in red.

import { IMAGE_SIZE } from './image-diff';

// [first byte, values from there on]; every byte not listed is 0.
const RUNS: readonly (readonly [number, readonly number[]])[] = [
  [0, [63, 0]],
  [2, [0, 24, 100, 0, 0, 0, 50]],
  [9, [0, 24, 0, 0, 0, 0, 50]],
  [16, [0, 127, 0, 63]],
  [20, [0, 20, 63, 0]],
  [24, [0, 20, 20, 0, 0, 20, 20, 0, 0, 20, 20, 0]],
  [36, [100, 0]],
  [38, [0, 10, 0, 10]],
  [42, [0, 0, 127, 0, 0, 0, 127, 0, 0, 0, 127, 0]],
  // The seven matrix destinations: ADSR and ENV at their centre, the LFOs off.
  [54, Array.from({ length: 7 }, () => [63, 0, 0, 63]).flat()],
  [82, [10, 0, 0, 0]],
  [86, [2, 0, 127, 0]],
  [90, [0, 0, 0, 127]],
  // The EXP and MW assignments: nothing assigned, MIN 0, MAX 127.
  [98, Array.from({ length: 8 }, () => [0, 0, 127]).flat()],
  [132, [63, 0, 10, 20]],
  [136, [0, 0, 12, 0]],
  // The ENC assignments likewise.
  [140, Array.from({ length: 4 }, () => [0, 0, 127]).flat()],
  // The name, then the colour 0xF800.
  [180, Array.from('default', (c) => c.charCodeAt(0))],
  [220, [0xf8, 0x00]],
];

export function defaultImage(): number[] {
  const image = new Array<number>(IMAGE_SIZE).fill(0);
  for (const [first, values] of RUNS) values.forEach((v, i) => (image[first + i] = v));
  return image;
}
