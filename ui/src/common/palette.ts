// The random-colour palette: 112 hues around the colour wheel at full brightness.

import { rgb565 } from './rgb565';

export const PALETTE_SIZE = 112;
// A preset colour of this value asks for a random palette colour on every scope frame.
export const RANDOM_COLOR = 0xffff;

export function paletteEntry(t: number): number {
  if (t < 32) return rgb565(31, 2 * t, 0);
  if (t < 48) return rgb565(31 - (2 * t - 32), 63, 0);
  if (t < 64) return rgb565(0, 63, 2 * (t - 48));
  if (t < 96) return rgb565(0, 63 - 2 * (t - 64), 31);
  return rgb565(2 * (t - 80), 0, 31);
}

export const PALETTE: Uint16Array = Uint16Array.from({ length: PALETTE_SIZE }, (_, t) => paletteEntry(t));

// The editor's COLOR strip: the palette, then the random colour.
export const COLOR_STRIP: Uint16Array = Uint16Array.from([...PALETTE, RANDOM_COLOR]);
