import { describe, expect, it } from 'vitest';

import { testImage } from '../../common/test-image';
import { backupFileName, backupSet, backupStamp, imageChecksum, manifestSlotCount, manifestSlots } from './backup-set';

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

describe('backup manifest', () => {
  const lead = testImage('LEAD?', 0xf800, { 3: 99 });
  const empty = testImage('');
  const set = backupSet(
    [
      { slot: 0, image: lead, exists: true },
      { slot: 1, image: empty, exists: false },
    ],
    1738367999000,
    { fw_major: 1, fw_minor: 2 },
  );

  it('writes the manifest with two-space indentation and its keys in order', () => {
    expect(set.manifest).toBe(
      [
        '{',
        '  "created_ms": 1738367999000,',
        '  "device": {',
        '    "fw_major": 1,',
        '    "fw_minor": 2',
        '  },',
        '  "slots": [',
        '    {',
        '      "slot": 0,',
        '      "name": "LEAD?",',
        '      "color": 63488,',
        '      "file": "slot000_LEAD.vps",',
        '      "exists": true,',
        `      "crc16": ${imageChecksum(lead)}`,
        '    },',
        '    {',
        '      "slot": 1,',
        '      "name": "",',
        '      "color": 0,',
        '      "file": "slot001_preset.vps",',
        '      "exists": false,',
        `      "crc16": ${imageChecksum(empty)}`,
        '    }',
        '  ]',
        '}',
      ].join('\n'),
    );
    expect(set.files).toEqual([
      { file_name: 'slot000_LEAD.vps', vps: lead },
      { file_name: 'slot001_preset.vps', vps: empty },
    ]);
  });

  it('reads back what it wrote', () => {
    expect(manifestSlots(set.manifest)).toEqual([
      { slot: 0, name: 'LEAD?', color: 0xf800, file: 'slot000_LEAD.vps', exists: true, crc16: imageChecksum(lead) },
      { slot: 1, name: '', color: 0, file: 'slot001_preset.vps', exists: false, crc16: imageChecksum(empty) },
    ]);
    expect(JSON.parse(backupSet([], 5, null).manifest)).toEqual({ created_ms: 5, device: null, slots: [] });
  });

  it('reads an older manifest without exists and crc16 as every slot stored and unchecked', () => {
    const older = JSON.stringify({
      created_ms: 1,
      device: null,
      slots: [
        { slot: 4, name: 'PAD', color: 31, file: 'slot004_PAD.vps' },
        { slot: 200, name: 'BAD', color: 0, file: 'slot200_BAD.vps' },
        { slot: 5, name: 7, file: null },
      ],
    });
    expect(manifestSlots(older)).toEqual([
      { slot: 4, name: 'PAD', color: 31, file: 'slot004_PAD.vps', exists: true, crc16: null },
      { slot: 5, name: '', color: 0, file: null, exists: true, crc16: null },
    ]);
    expect(manifestSlotCount(older)).toBe(3);
  });

  it.each(['', 'not json', '[]', '{"slots": {}}', 'null'])('counts no slots in %j', (text) => {
    expect([manifestSlotCount(text), manifestSlots(text)]).toEqual([0, []]);
  });
});
