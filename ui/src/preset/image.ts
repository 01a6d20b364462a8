// The 256-byte preset image as the interface reads it: byte k is parameter k; the name, colour and scope mode
// sit at fixed offsets.

export const IMAGE_SIZE = 256;
export const NAME_OFFSET = 180;
export const NAME_LENGTH = 40;
export const COLOR_HIGH = 220;
export const COLOR_LOW = 221;

export type Image = readonly number[];

// RGB565, stored big-endian.
export function presetColor(image: Image): number {
  return ((image[COLOR_HIGH] ?? 0) << 8) | (image[COLOR_LOW] ?? 0);
}

// Whether two images differ in any byte.
export function imagesDiffer(a: Image, b: Image): boolean {
  if (a.length !== b.length) return true;
  return a.some((byte, i) => byte !== b[i]);
}
