// The developer screen-capture view: the pedal's own pixels, expanded plainly, and the file name of a saved capture.

import { FB_SIZE } from '../common/frame-buffer';
import { plainTable } from '../common/oled-color';

export const CAPTURE_BYTES = FB_SIZE * FB_SIZE * 2;

// The capture is 128 × 128 RGB565 pixels, row-major, high byte first. out gets one RGBA word per pixel.
// Returns false, leaving out alone, when the capture is not exactly 32,768 bytes.
export function decodeCapture(bytes: ArrayLike<number>, out: Uint32Array): boolean {
  if (bytes.length !== CAPTURE_BYTES) return false;
  const table = plainTable();
  for (let i = 0; i < FB_SIZE * FB_SIZE; i++) {
    const c = (((bytes[2 * i] ?? 0) & 255) << 8) | ((bytes[2 * i + 1] ?? 0) & 255);
    out[i] = table[c] ?? 0;
  }
  return true;
}

const two = (n: number): string => String(n).padStart(2, '0');

// The local time as 20250131_235959.
export function captureName(at: Date): string {
  const date = `${at.getFullYear()}${two(at.getMonth() + 1)}${two(at.getDate())}`;
  return `${date}_${two(at.getHours())}${two(at.getMinutes())}${two(at.getSeconds())}`;
}
