import { describe, expect, it } from 'vitest';

import { backupFileName, backupStamp } from './backup-name';
import { imageChecksum } from './image-checksum';

describe('backup file names', () => {
  it.each([
    { slot: 12, name: 'MY PRESET?', file: 'slot012_MY_PRESET.vps' },
    { slot: 12, name: '', file: 'slot012_preset.vps' },
    { slot: 0, name: 'WHAT?', file: 'slot000_WHAT.vps' },
    { slot: 0, name: 'A?B', file: 'slot000_A_B.vps' },
    { slot: 0, name: '??', file: 'slot000_preset.vps' },
    { slot: 0, name: 'A B C', file: 'slot000_A_B_C.vps' },
    { slot: 127, name: 'LEAD · 2/3 ', file: 'slot127_LEAD__23.vps' },
    { slot: 7, name: 'A_ _', file: 'slot007_A.vps' },
  ])('slot $slot "$name"', ({ slot, name, file }) => {
    expect(backupFileName(slot, name)).toBe(file);
  });

  it.each([
    { zone: 'UTC', ms: Date.UTC(2025, 0, 31, 23, 59, 59), stamp: '20250131_235959' },
    { zone: 'UTC', ms: Date.UTC(2025, 0, 1, 0, 0, 0, 999), stamp: '20250101_000000' },
    { zone: 'Asia/Tokyo', ms: Date.UTC(2025, 0, 31, 23, 59, 59), stamp: '20250201_085959' },
  ])('stamps $ms in $zone', ({ zone, ms, stamp }) => {
    expect(backupStamp(ms, zone)).toBe(stamp);
  });

  it('checksums images as the device link does', () => {
    expect(imageChecksum(new TextEncoder().encode('123456789'))).toBe(0x29b1);
  });
});
