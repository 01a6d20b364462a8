import { describe, expect, it } from 'vitest';

import { syncStatuses } from './sync-status';
import { testImage } from '../../common/test-image';

const entry = (vps: number[]) => ({ file_name: 'x.vps', path: '/x.vps', vps, modified_ms: 0 });
const meta = (slot: number, name: string, color: number, exists = true) => ({ slot, exists, name, color });

describe('slot sync status', () => {
  const lead = testImage('LEAD', 0xf800, { 10: 1 });
  const library = [entry(lead), entry(testImage('PAD', 0x001f)), entry(testImage('', 0))];

  it.each([
    { name: 'image equal to a library file', m: meta(0, 'LEAD', 0xf800), image: lead, want: 'same' },
    { name: 'same name, other bytes', m: meta(0, 'LEAD', 0xf800), image: testImage('LEAD', 0xf800, { 10: 2 }), want: 'differs' },
    { name: 'same name and colour, image not read', m: meta(0, 'LEAD', 0xf800), image: undefined, want: 'unchecked' },
    { name: 'same name, other colour, image not read', m: meta(0, 'PAD', 0xf800), image: undefined, want: 'differs' },
    { name: 'name not in the library', m: meta(0, 'BASS', 0), image: undefined, want: 'none' },
    { name: 'unnamed presets are not matched by name', m: meta(0, '', 0), image: undefined, want: 'none' },
    { name: 'an unnamed preset equal to a file', m: meta(0, '', 0), image: testImage('', 0), want: 'same' },
    { name: 'empty slot', m: meta(0, 'LEAD', 0xf800, false), image: undefined, want: 'none' },
    { name: 'the slot being edited', m: meta(5, 'LEAD', 0xf800), image: lead, want: 'edited' },
  ])('$name', ({ m, image, want }) => {
    const images = new Map(image ? [[m.slot, image]] : []);
    expect(syncStatuses({ metas: [m], images, library, editedSlot: 5 }).get(m.slot)).toBe(want);
  });

  it('matches a meta name with a replacement character to the library name shown with "·"', () => {
    const odd = entry(testImage('A', 7, { 181: 0xb7 }));
    const status = syncStatuses({ metas: [meta(1, 'A\ufffd', 7)], images: new Map(), library: [odd], editedSlot: null });
    expect(status.get(1)).toBe('unchecked');
  });
});
