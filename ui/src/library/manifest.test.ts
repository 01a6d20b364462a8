import { describe, expect, it } from 'vitest';

import { imageChecksum } from './image-checksum';
import { backupSet, manifestSlotCount, manifestSlots } from './manifest';
import { testImage } from '../preset/test-image';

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
