import { describe, expect, it } from 'vitest';

import { decodeStatus, slotFromStatus } from './status-bits';

describe('decodeStatus', () => {
  it.each([
    { state: 0x00, footswitch: null, bypassed: false, sampleEditing: false, name: 'bit 7 clear: nothing' },
    { state: 0x0f, footswitch: null, bypassed: false, sampleEditing: false, name: 'bit 7 clear hides the other bits' },
    { state: 0x80, footswitch: 'L', bypassed: false, sampleEditing: false, name: 'L engaged' },
    { state: 0x81, footswitch: 'C', bypassed: false, sampleEditing: false, name: 'C engaged' },
    { state: 0x82, footswitch: 'R', bypassed: false, sampleEditing: false, name: 'R engaged' },
    { state: 0x83, footswitch: null, bypassed: false, sampleEditing: false, name: 'footswitch value 3: none' },
    { state: 0x86, footswitch: 'R', bypassed: true, sampleEditing: false, name: 'R bypassed' },
    { state: 0x89, footswitch: 'C', bypassed: false, sampleEditing: true, name: 'sample editing' },
    { state: 0xff, footswitch: null, bypassed: true, sampleEditing: true, name: 'every bit' },
  ] as const)('reads $name', ({ state, footswitch, bypassed, sampleEditing }) => {
    expect(decodeStatus(state)).toEqual({ footswitch, bypassed, sampleEditing });
  });
});

describe('slotFromStatus', () => {
  it.each([
    [0, 0],
    [127, 127],
    [254, 254],
    [255, null],
  ])('slot %i gives %s', (slot, current) => {
    expect(slotFromStatus(slot)).toBe(current);
  });
});
