import { describe, expect, it } from 'vitest';

import { createFrameBuffer, writePixel } from './frame-buffer';
import { OLED_TABLE, plainTable } from './oled-color';
import { convertRegion } from './region';

const bytes = (word: number): number[] => [...new Uint8Array(Uint32Array.of(word).buffer)];

describe('convertRegion', () => {
  it('converts only the region from (sx, sy) through the colour table', () => {
    const fb = createFrameBuffer();
    writePixel(fb, 64, 26, 0x001f);
    writePixel(fb, 127, 85, 0xf800);
    writePixel(fb, 63, 26, 0xffff);
    const out = new Uint32Array(64 * 60);
    convertRegion(fb, 64, 26, 64, 60, out);
    expect(bytes(out[0] ?? 0)).toEqual([0, 131, 255, 255]);
    expect(bytes(out[64 * 60 - 1] ?? 0)).toEqual([255, 0, 0, 255]);
    expect(out.filter((w) => w !== OLED_TABLE[0]).length).toBe(2);
  });

  it.each([
    { name: 'right', sx: 126, sy: 127, w: 4, h: 1, alpha: [255, 255, 0, 0] },
    { name: 'left and top', sx: -1, sy: -1, w: 3, h: 2, alpha: [0, 0, 0, 0, 255, 255] },
    { name: 'bottom', sx: 0, sy: 127, w: 2, h: 2, alpha: [255, 255, 0, 0] },
  ])('leaves pixels beyond the buffer transparent at the $name', ({ sx, sy, w, h, alpha }) => {
    const out = new Uint32Array(w * h).fill(1);
    convertRegion(createFrameBuffer(), sx, sy, w, h, out, plainTable());
    expect([...out].map((word) => bytes(word)[3])).toEqual(alpha);
  });
});
