// RGB565 values: the fixed colours of the pedal's screen pages and the channel blend they are shaded with.

export const WHITE = 0xffff;
export const DARK_GREY = 0x2104;
export const GREY = 0x4208;
export const MID_GREY = 0x630c;
export const LIGHT_GREY = 0xa514;
export const RED = 0xf800;
export const BLUE_VIOLET = 0x01ff;
export const DARK_RED = 0x7800;
export const OLIVE = 0x8380;
export const GREEN = 0x0320;
export const NAVY = 0x00ef;
export const BLACK = 0x0000;

export function rgb565(r: number, g: number, b: number): number {
  return ((r & 31) << 11) | ((g & 63) << 5) | (b & 31);
}

// Each channel moves from c0 towards c1 by t (clamped to 0..1), truncated; blend(0, c, t) darkens c.
export function blend(c0: number, c1: number, t: number): number {
  const k = t > 1 ? 1 : t > 0 ? t : 0;
  const r0 = c0 >> 11;
  const g0 = (c0 >> 5) & 63;
  const b0 = c0 & 31;
  const r = Math.trunc(r0 + ((c1 >> 11) - r0) * k);
  const g = Math.trunc(g0 + (((c1 >> 5) & 63) - g0) * k);
  const b = Math.trunc(b0 + ((c1 & 31) - b0) * k);
  return (r << 11) | (g << 5) | b;
}
