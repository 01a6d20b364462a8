import { describe, expect, it } from 'vitest';

import { CAPTURE_BYTES, captureName, decodeCapture } from './screen-capture';

const bytes = (word: number): number[] => [...new Uint8Array(Uint32Array.of(word).buffer)];

describe('screen capture', () => {
  it('decodes big-endian pixels with plain expansion', () => {
    const data = new Uint8Array(CAPTURE_BYTES);
    data.set([0x00, 0x1f, 0x03, 0x20], 0);
    data.set([0xf8, 0x00], CAPTURE_BYTES - 2);
    const out = new Uint32Array(128 * 128);
    expect(decodeCapture(data, out)).toBe(true);
    expect(bytes(out[0] ?? 0)).toEqual([0, 0, 255, 255]);
    expect(bytes(out[1] ?? 0)).toEqual([0, 101, 0, 255]);
    expect(bytes(out[128 * 128 - 1] ?? 0)).toEqual([255, 0, 0, 255]);
  });

  it('refuses a capture of the wrong length', () => {
    const out = new Uint32Array(128 * 128);
    expect(decodeCapture(new Uint8Array(CAPTURE_BYTES - 1), out)).toBe(false);
    expect(out.every((w) => w === 0)).toBe(true);
  });

  it('names a capture after the local time', () => {
    expect(captureName(new Date(2025, 0, 31, 23, 59, 59))).toBe('20250131_235959');
    expect(captureName(new Date(2026, 8, 5, 7, 3, 9))).toBe('20260905_070309');
  });
});
