import { describe, expect, it } from 'vitest';

import { IMAGE_SIZE } from './image-diff';
import { RANDOM_COLOR, applyLook, colorStrip, stripFieldLook, stripIndexAt, stripIndexOf } from './color-strip';
import { afterQuickSend, colorValues, mergeQuick, quickImage, scopeModeValues } from './quick-send';

// Any 112 distinct colours stand in for the palette here.
const PALETTE = Array.from({ length: 112 }, (_, t) => 0x0800 * (t % 32) + t);
const STRIP = colorStrip(PALETTE);

describe('quick fields', () => {
  it('builds the image of a scope mode and a colour picked at the right end of the strip', () => {
    const index = stripIndexAt(STRIP, 451.9, 452);
    expect([index, STRIP[index]]).toEqual([112, RANDOM_COLOR]);
    const pending = mergeQuick(mergeQuick(new Map(), scopeModeValues(3)), colorValues(STRIP[index] ?? 0));
    const image = quickImage(Array.from({ length: IMAGE_SIZE }, () => 7), pending);
    expect([image[220], image[221], image[222], image[223], image.length]).toEqual([0xff, 0xff, 3, 7, IMAGE_SIZE]);
  });

  it('splits a colour into its high and low byte', () => {
    expect(colorValues(0xf800)).toEqual([{ id: 220, value: 0xf8 }, { id: 221, value: 0 }]);
  });

  it('keeps pending only what changed again while the image was sent', () => {
    const sent = new Map([[220, 1], [221, 2]]);
    expect([...afterQuickSend(new Map([[220, 1], [221, 3], [222, 4]]), sent)]).toEqual([[221, 3], [222, 4]]);
  });
});

describe('colour strip', () => {
  it('maps the pointer to one of its 113 fields', () => {
    expect([-5, 0, 3.99, 4, 226, 452, 500].map((x) => stripIndexAt(STRIP, x, 452))).toEqual([0, 0, 0, 1, 56, 112, 112]);
  });

  it('selects the field of a stored colour, nothing for a colour not in it', () => {
    expect([stripIndexOf(STRIP, PALETTE[5] ?? -1), stripIndexOf(STRIP, RANDOM_COLOR), stripIndexOf(STRIP, 0x1234)]).toEqual([5, 112, null]);
  });

  it('dims the fields away from the selection while the pointer is elsewhere', () => {
    const looks = [50, 51, 55, 56].map((i) => stripFieldLook(i, 50, false));
    expect(looks.map((l) => [l.saturation, l.brightness])).toEqual([[1, 1], [1, 1], [0.75, 0.8], [0.4, 0.5]]);
    expect(stripFieldLook(0, 50, true)).toEqual({ saturation: 1, brightness: 1 });
    expect(stripFieldLook(50, null, false)).toEqual({ saturation: 0.4, brightness: 0.5 });
  });

  it('blends towards the luma and scales the brightness', () => {
    // Red's luma is 76.245: half saturation gives 165.6, 38.1, 38.1; 80 % brightness of that.
    expect(applyLook([255, 0, 0], { saturation: 0.5, brightness: 0.8 })).toEqual([132, 30, 30]);
    expect(applyLook([10, 20, 30], { saturation: 1, brightness: 1 })).toEqual([10, 20, 30]);
  });
});
