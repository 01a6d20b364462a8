// How RGB565 colours look on the pedal's OLED: one 65,536-entry table from RGB565 to screen RGBA, built once.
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

export function buildColorTable(cal: OledCalibration): Uint32Array {
  const table = new Uint32Array(65536);
  const bytes = new Uint8Array(table.buffer);
  for (let c = 0; c < 65536; c++) {
    const r = c >> 11;
    const g = (c >> 5) & 63;
    const b = c & 31;
    const o = c * 4;
    if (cal.enabled) {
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
      bytes[o] = toByte(R);
      bytes[o + 1] = toByte(G);
      bytes[o + 2] = toByte(B);
    } else {
      bytes[o] = rnd((r * 255) / 31);
      bytes[o + 1] = rnd((g * 255) / 63);
      bytes[o + 2] = rnd((b * 255) / 31);
    }
    bytes[o + 3] = 255;
  }
  return table;
}

// Every on-screen colour of the mirror, chips and lists goes through this one.
export const OLED_TABLE: Uint32Array = buildColorTable(OLED_CAL_DEFAULTS);
// The screen-capture view shows the pedal's own pixels, so it expands them without the emulation.
export const PLAIN_TABLE: Uint32Array = buildColorTable({ ...OLED_CAL_DEFAULTS, enabled: false });

const oledBytes = new Uint8Array(OLED_TABLE.buffer);
const hex2 = (n: number): string => (n < 16 ? '0' : '') + n.toString(16);

// "#rrggbb" of an RGB565 value as the OLED shows it.
export function oledCssColor(rgb565: number): string {
  const o = (rgb565 & 0xffff) * 4;
  return `#${hex2(oledBytes[o] ?? 0)}${hex2(oledBytes[o + 1] ?? 0)}${hex2(oledBytes[o + 2] ?? 0)}`;
}
