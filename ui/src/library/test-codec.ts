// Test fixture: a plain stand-in for the preset module's name and colour functions, and images built from a
// name, a colour and a few other bytes.

import type { Image, PresetCodec } from './preset-codec';

export const testCodec: PresetCodec = {
  decodeName: (image: Image) =>
    String.fromCharCode(...image.slice(180, 220))
      .replace(/[\0 ]+$/, '')
      .replace(/[^\x20-\x7e]/g, '·'),
  encodeName: (image: Image, name: string) =>
    image.map((b, i) => (i >= 180 && i < 220 ? (name.charCodeAt(i - 180) || 0) & 0x7f : b)),
  presetColor: (image: Image) => ((image[220] ?? 0) << 8) | (image[221] ?? 0),
};

export function testImage(name: string, color = 0, bytes: Partial<Record<number, number>> = {}): number[] {
  const image = testCodec.encodeName(new Array<number>(256).fill(0), name);
  image[220] = color >> 8;
  image[221] = color & 0xff;
  for (const [i, b] of Object.entries(bytes)) image[Number(i)] = b ?? 0;
  return image;
}
