// Test fixture: an image built from a name, a colour and a few other bytes, the name written by the preset
// module's own rule.

import { COLOR_HIGH, COLOR_LOW, encodeName, IMAGE_SIZE } from '../preset';

export function testImage(name: string, color = 0, bytes: Partial<Record<number, number>> = {}): number[] {
  const image = encodeName(new Array<number>(IMAGE_SIZE).fill(0), name);
  image[COLOR_HIGH] = color >> 8;
  image[COLOR_LOW] = color & 0xff;
  for (const [i, b] of Object.entries(bytes)) image[Number(i)] = b ?? 0;
  return image;
}
