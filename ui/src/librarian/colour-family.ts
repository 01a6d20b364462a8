// The colour family a preset colour belongs to, for its automatic tag and for sorting by colour: the RGB565
// value taken to hue, saturation and lightness, then named the way a player would call it.

import type { StringKey } from '../strings';

export type ColourFamily = 'red' | 'orange' | 'yellow' | 'green' | 'cyan' | 'blue' | 'purple' | 'pink' | 'white' | 'grey' | 'black';

export interface Hsl {
  // Degrees 0 to 360; 0 for a grey.
  readonly hue: number;
  readonly saturation: number;
  readonly lightness: number;
}

export function rgb565ToHsl(colour: number): Hsl {
  const r = Math.round((((colour >> 11) & 31) * 255) / 31) / 255;
  const g = Math.round((((colour >> 5) & 63) * 255) / 63) / 255;
  const b = Math.round(((colour & 31) * 255) / 31) / 255;
  const max = Math.max(r, g, b);
  const min = Math.min(r, g, b);
  const lightness = (max + min) / 2;
  const chroma = max - min;
  if (chroma === 0) return { hue: 0, saturation: 0, lightness };
  const saturation = chroma / (1 - Math.abs(2 * lightness - 1));
  const sector = max === r ? ((g - b) / chroma + 6) % 6 : max === g ? (b - r) / chroma + 2 : (r - g) / chroma + 4;
  return { hue: sector * 60, saturation, lightness };
}

// Upper hue bounds of each family, going round the wheel from red.
const HUES: readonly [number, ColourFamily][] = [
  [15, 'red'], [45, 'orange'], [70, 'yellow'], [165, 'green'], [195, 'cyan'], [255, 'blue'], [290, 'purple'],
  [345, 'pink'], [360, 'red'],
];

export function colourFamily(colour: number): ColourFamily {
  const { hue, saturation, lightness } = rgb565ToHsl(colour);
  if (lightness < 0.1) return 'black';
  if (lightness > 0.92) return 'white';
  if (saturation < 0.15) return 'grey';
  return HUES.find(([bound]) => hue < bound)?.[1] ?? 'red';
}

export const colourFamilyKey = (family: ColourFamily): StringKey => `autotag.colour.${family}`;
