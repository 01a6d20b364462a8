// How RGB565 colours look on the pedal's OLED: one 65,536-entry table from RGB565 to screen RGBA.
//
// Table entries are 32-bit words whose bytes in memory are R, G, B, 255, so a blit copies one word per pixel
// into a Uint32Array view of an ImageData buffer whatever the machine's byte order.

export interface OledCalibration {
  readonly enabled: boolean;
  readonly devGamma: number;
  readonly leak: number;
  readonly wbR: number;
  readonly wbG: number;
  readonly wbB: number;
  readonly sat: number;
}

export const OLED_CAL_DEFAULTS: OledCalibration = {
  enabled: true,
  devGamma: 1.8,
  leak: 0.3,
  wbR: 1,
  wbG: 1,
  wbB: 1,
  sat: 1,
};

const rnd = (x: number): number => Math.floor(x + 0.5);
const toByte = (v: number): number => rnd(Math.min(Math.max(v, 0), 1) ** (1 / 2.2) * 255);

const LITTLE_ENDIAN = new Uint8Array(Uint32Array.of(1).buffer)[0] === 1;
const word = (r: number, g: number, b: number): number =>
  (LITTLE_ENDIAN ? (255 << 24) | (b << 16) | (g << 8) | r : (r << 24) | (g << 16) | (b << 8) | 255) >>> 0;

// Each channel's light output, by its 5- or 6-bit value.
function linear(levels: number, gamma: number, wb: number): Float64Array {
  return Float64Array.from({ length: levels }, (_, v) => (v / (levels - 1)) ** gamma * wb);
}

// The table is built at start-up, so it is built from per-channel parts: without saturation red and blue
// depend on their own channel only and green on green and blue, which leaves 32 + 2,048 + 32 conversions
// instead of three per entry.
export function buildColorTable(cal: OledCalibration): Uint32Array {
  const table = new Uint32Array(65536);
  if (!cal.enabled) {
    for (let c = 0; c < 65536; c++) {
      table[c] = word(rnd(((c >> 11) * 255) / 31), rnd((((c >> 5) & 63) * 255) / 63), rnd(((c & 31) * 255) / 31));
    }
    return table;
  }
  const R = linear(32, cal.devGamma, cal.wbR);
  const G = linear(64, cal.devGamma, cal.wbG);
  const B = linear(32, cal.devGamma, cal.wbB);
  const leaked = (g: number, b: number): number => ((G[g] ?? 0) + cal.leak * (B[b] ?? 0)) / (1 + cal.leak);
  if (cal.sat !== 1) {
    for (let c = 0; c < 65536; c++) {
      const r = R[c >> 11] ?? 0;
      const g = leaked((c >> 5) & 63, c & 31);
      const b = B[c & 31] ?? 0;
      const L = 0.299 * r + 0.587 * g + 0.114 * b;
      table[c] = word(toByte(L + (r - L) * cal.sat), toByte(L + (g - L) * cal.sat), toByte(L + (b - L) * cal.sat));
    }
    return table;
  }
  // Each part is a whole word with the other channels 0, so an entry is the three parts or-ed together.
  const rWords = Uint32Array.from(R, (r) => word(toByte(r), 0, 0));
  const bWords = Uint32Array.from(B, (b) => word(0, 0, toByte(b)));
  const gWords = new Uint32Array(64 * 32);
  for (let g = 0; g < 64; g++) for (let b = 0; b < 32; b++) gWords[g * 32 + b] = word(0, toByte(leaked(g, b)), 0);
  for (let c = 0; c < 65536; c++) table[c] = (rWords[c >> 11] ?? 0) | (gWords[c & 2047] ?? 0) | (bWords[c & 31] ?? 0);
  return table;
}

// Every on-screen colour of the mirror, chips and lists goes through this one.
export const OLED_TABLE: Uint32Array = buildColorTable(OLED_CAL_DEFAULTS);

let plain: Uint32Array | null = null;

// The screen-capture view shows the pedal's own pixels, so it expands them without the emulation. Only that
// view needs it, so it is built on first use.
export function plainTable(): Uint32Array {
  plain ??= buildColorTable({ ...OLED_CAL_DEFAULTS, enabled: false });
  return plain;
}

const oledBytes = new Uint8Array(OLED_TABLE.buffer);
const hex2 = (n: number): string => (n < 16 ? '0' : '') + n.toString(16);

// "#rrggbb" of an RGB565 value as the OLED shows it.
export function oledCssColor(rgb565: number): string {
  const o = (rgb565 & 0xffff) * 4;
  return `#${hex2(oledBytes[o] ?? 0)}${hex2(oledBytes[o + 1] ?? 0)}${hex2(oledBytes[o + 2] ?? 0)}`;
}
