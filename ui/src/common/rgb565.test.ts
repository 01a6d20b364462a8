import { describe, expect, it } from 'vitest';

import { COLOR_STRIP, PALETTE, RANDOM_COLOR } from './palette';
import { blend } from './rgb565';

describe('blend', () => {
  it.each([
    { c0: 0x0000, c1: 0xffff, t: 0.5, out: 0x7bef },
    { c0: 0xf800, c1: 0x01ff, t: 0.2, out: 0xc066 },
    { c0: 0x2104, c1: 0x4208, t: 0.25, out: 0x2945 },
    { c0: 0x2104, c1: 0x4208, t: 2, out: 0x4208 },
    { c0: 0x0000, c1: 0xf800, t: -1, out: 0x0000 },
  ])('blends $c0 towards $c1 by $t', ({ c0, c1, t, out }) => {
    expect(blend(c0, c1, t)).toBe(out);
  });
});

describe('palette', () => {
  it.each([
    [0, 0xf800], [31, 0xffc0], [32, 0xffe0], [47, 0x0fe0], [48, 0x07e0], [63, 0x07fe],
    [64, 0x07ff], [95, 0x003f], [96, 0x001f], [111, 0xf01f],
  ])('entry %i is %i', (t, c) => {
    expect(PALETTE[t]).toBe(c);
  });

  it('ends the COLOR strip with the random colour', () => {
    expect(COLOR_STRIP).toHaveLength(113);
    expect(COLOR_STRIP[112]).toBe(RANDOM_COLOR);
  });
});
