// The COLOR strip: the random-colour palette followed by white, which the pedal takes as "a random colour".

export const STRIP_WIDTH = 452;
export const STRIP_HEIGHT = 32;
export const RANDOM_COLOR = 0xffff;

// palette: the 112 RGB565 colours of the random-colour palette, in order.
export function colorStrip(palette: readonly number[]): number[] {
  return [...palette, RANDOM_COLOR];
}

// The field under a pointer at x (CSS pixels from the strip's left edge) on a strip drawn `width` wide.
export function stripIndexAt(strip: readonly number[], x: number, width: number): number {
  return Math.min(strip.length - 1, Math.max(0, Math.floor((x / width) * strip.length)));
}

// The field a stored colour selects; null for a colour not in the strip.
export function stripIndexOf(strip: readonly number[], rgb565: number): number | null {
  const i = strip.indexOf(rgb565);
  return i < 0 ? null : i;
}

export interface FieldLook {
  readonly saturation: number;
  readonly brightness: number;
}

const TRUE_LOOK: FieldLook = { saturation: 1, brightness: 1 };

// While the pointer is away, only the selected field and its neighbours keep their true colour.
export function stripFieldLook(index: number, selected: number | null, hovering: boolean): FieldLook {
  if (hovering) return TRUE_LOOK;
  const distance = selected === null ? Infinity : Math.abs(index - selected);
  if (distance <= 1) return TRUE_LOOK;
  if (distance <= 5) return { saturation: 0.75, brightness: 0.8 };
  return { saturation: 0.4, brightness: 0.5 };
}

export type Rgb = readonly [number, number, number];

// Saturation blends each channel towards the luma; brightness scales the result. 8-bit channels in and out.
export function applyLook(rgb: Rgb, look: FieldLook): Rgb {
  const [r, g, b] = rgb;
  const luma = 0.299 * r + 0.587 * g + 0.114 * b;
  const channel = (c: number) =>
    Math.min(255, Math.max(0, Math.round((luma + (c - luma) * look.saturation) * look.brightness)));
  return [channel(r), channel(g), channel(b)];
}
