import { describe, expect, it } from 'vitest';

import { OLED_CAL_DEFAULTS, OLED_TABLE, type OledCalibration, buildColorTable, oledCssColor, plainTable } from './oled-color';

const rgba = (table: Uint32Array, c: number): number[] => [...new Uint8Array(table.buffer, c * 4, 4)];

// The emulation written out colour by colour, as the table must come out.
function reference(c: number, cal: OledCalibration): number[] {
  const rnd = (x: number): number => Math.floor(x + 0.5);
  const r = c >> 11;
  const g = (c >> 5) & 63;
  const b = c & 31;
  if (!cal.enabled) return [rnd((r * 255) / 31), rnd((g * 255) / 63), rnd((b * 255) / 31), 255];
  let R = (r / 31) ** cal.devGamma * cal.wbR;
  let G = (g / 63) ** cal.devGamma * cal.wbG;
  let B = (b / 31) ** cal.devGamma * cal.wbB;
  G = (G + cal.leak * B) / (1 + cal.leak);
  if (cal.sat !== 1) {
    const L = 0.299 * R + 0.587 * G + 0.114 * B;
    R = L + (R - L) * cal.sat;
    G = L + (G - L) * cal.sat;
    B = L + (B - L) * cal.sat;
  }
  const out = (v: number): number => rnd(Math.min(Math.max(v, 0), 1) ** (1 / 2.2) * 255);
  return [out(R), out(G), out(B), 255];
}

// Every 37th colour (a step prime to each channel's width, so all channel values occur) and the extremes.
const SAMPLE = [...Array.from({ length: 1772 }, (_, i) => i * 37), 0xffff];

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
    expect(rgba(plainTable(), c)).toEqual([...plain, 255]);
  });

  it.each([
    { name: 'the defaults', cal: OLED_CAL_DEFAULTS },
    { name: 'no emulation', cal: { ...OLED_CAL_DEFAULTS, enabled: false } },
    { name: 'grey (saturation 0)', cal: { ...OLED_CAL_DEFAULTS, sat: 0 } },
    { name: 'more saturation', cal: { ...OLED_CAL_DEFAULTS, sat: 1.4 } },
    { name: 'white balance, gamma and leak', cal: { ...OLED_CAL_DEFAULTS, devGamma: 2.4, leak: 0.05, wbR: 0.5, wbG: 1.2, wbB: 0.9 } },
  ])('gives the bytes of the colour-by-colour formula with $name', ({ cal }) => {
    const table = buildColorTable(cal);
    const mismatches = SAMPLE.filter((c) => rgba(table, c).join() !== reference(c, cal).join());
    expect(mismatches).toEqual([]);
  });

  it('builds the emulation table the formula gives for every colour', () => {
    const mismatches: number[] = [];
    for (let c = 0; c < 65536; c++) if (rgba(OLED_TABLE, c).join() !== reference(c, OLED_CAL_DEFAULTS).join()) mismatches.push(c);
    expect(mismatches).toEqual([]);
  });

  it('gives CSS colours through the emulation', () => {
    expect(oledCssColor(0x001f)).toBe('#0083ff');
    expect(oledCssColor(0x7800)).toBe('#8d0000');
  });
});
