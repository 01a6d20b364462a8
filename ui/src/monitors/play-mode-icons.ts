// The play-mode icons of oscillator A's PLAY control: 28 × 13 monochrome bitmaps, bit i (row-major, most
// significant bit of each byte first) is pixel (i mod 28, i div 28).
//
// Drawn for this application: arrows for the direction (forward, reverse, both ways in either order, or
// crossing for random), then an infinity sign for a loop or a bar for one shot. The one-shot icons of modes 1
// and 9 are narrower, so that drawn at their offsets every mark ends at the same column.

export const ICON_WIDTH = 28;
export const ICON_HEIGHT = 13;
export const ICON_CANVAS_WIDTH = 32;
export const PLAY_MODE_ICON_COLOR = '#e8e8ec';

const hex = (text: string): Uint8Array => Uint8Array.from({ length: text.length / 2 }, (_, i) => parseInt(text.slice(2 * i, 2 * i + 2), 16));

// Indexed by play mode, as named in the PLAY control's value list.
export const PLAY_MODE_ICONS: readonly Uint8Array[] = [
  // FWD LOOP
  '000000000000000000000000200000010c60000929ffffd11000092900010c600020000000000000000000000000',
  // FWD 1SHOT
  '000000000000000000030000083000004300000230fffff300000230000043000008300000030000000000000000',
  // REV LOOP
  '000000000000000000000100000020000c64000129ffffd11400012920000c610000000000000000000000000000',
  // REV 1SHOT
  '000000000000000000003100000320000034000003ffffff34000003200000310000030000003000000000000000',
  // FWD-REV LOOP
  '000000000010000000800ffffc0000008c600011290000111200012940000c6ffffc004000000200000000000000',
  // FWD-REV 1SHOT
  '000000000000400000023ffffff300000230000043000000320000034000003ffffff34000003200000000000000',
  // REV-FWD LOOP
  '000000020000004000000ffffc0040000c620001290000111000112900008c6ffffc000000800000100000000000',
  // REV-FWD 1SHOT
  '000000020000004000003ffffff340000032000003000000300000430000023ffffff30000023000004000000000',
  // RND LOOP
  '000000000010000000800f007c000c188c60361129008011103611290c188c6f007c000000800000100000000000',
  // RND 1SHOT
  '000000000002000000118f801f9806061180198218006001801982180606118f801f980000118000020000000000',
].map(hex);

export function iconBit(bitmap: Uint8Array, x: number, y: number): boolean {
  const i = y * ICON_WIDTH + x;
  return (((bitmap[i >> 3] ?? 0) >> (7 - (i & 7))) & 1) === 1;
}

// Where the icon of a mode starts in its 32 × 13 canvas.
export function playModeIconOffset(mode: number): number {
  return mode === 1 ? 4 : mode === 9 ? 3 : 0;
}

// Fills out (32 × 13, row-major, 1 where the icon colour goes) with the icon of a mode; false, leaving out
// clear, for a mode without an icon.
export function playModeIconMask(mode: number, out: Uint8Array): boolean {
  out.fill(0);
  const bitmap = PLAY_MODE_ICONS[mode];
  if (!bitmap) return false;
  const offset = playModeIconOffset(mode);
  for (let y = 0; y < ICON_HEIGHT; y++) {
    for (let x = 0; x < ICON_WIDTH && x + offset < ICON_CANVAS_WIDTH; x++) {
      if (iconBit(bitmap, x, y)) out[y * ICON_CANVAS_WIDTH + x + offset] = 1;
    }
  }
  return true;
}
