import { describe, expect, it } from 'vitest';

import { OLED_CAL_DEFAULTS, OLED_TABLE, PLAIN_TABLE, buildColorTable, oledCssColor } from './oled-color';

const rgba = (table: Uint32Array, c: number): number[] => [...new Uint8Array(table.buffer, c * 4, 4)];

describe('OLED colour table', () => {
  it.each([
    { c: 0x0000, oled: [0, 0, 0], plain: [0, 0, 0] },
    { c: 0xffff, oled: [255, 255, 255], plain: [255, 255, 255] },
    { c: 0xf800, oled: [255, 0, 0], plain: [255, 0, 0] },
    { c: 0x07e0, oled: [0, 226, 0], plain: [0, 255, 0] },
    // Blue leaks into green on the OLED.
    { c: 0x001f, oled: [0, 131, 255], plain: [0, 0, 255] },
    { c: 0x8410, oled: [148, 147, 148], plain: [132, 130, 132] },
    { c: 0x0320, oled: [0, 106, 0], plain: [0, 101, 0] },
    { c: 0x01ff, oled: [0, 145, 255], plain: [0, 61, 255] },
  ])('maps $c with and without the emulation', ({ c, oled, plain }) => {
    expect(rgba(OLED_TABLE, c)).toEqual([...oled, 255]);
    expect(rgba(PLAIN_TABLE, c)).toEqual([...plain, 255]);
  });

  it('applies saturation and white balance', () => {
    expect(rgba(buildColorTable({ ...OLED_CAL_DEFAULTS, sat: 0 }), 0xf800)).toEqual([147, 147, 147, 255]);
    expect(rgba(buildColorTable({ ...OLED_CAL_DEFAULTS, wbR: 0.5 }), 0xffff)).toEqual([186, 255, 255, 255]);
  });

  it('gives CSS colours through the emulation', () => {
    expect(oledCssColor(0x001f)).toBe('#0083ff');
    expect(oledCssColor(0x7800)).toBe('#8d0000');
  });
});
