import { describe, expect, it } from 'vitest';

import { createTelemFrameRecord, readTelemFrame } from './telem-frame';

const frame = { adsr: 255, lfo1: -128, lfo2: 127, env: -5, lfo1_phase: 0, lfo2_phase: 254 };

describe('readTelemFrame', () => {
  it('reads a whole frame', () => {
    const out = createTelemFrameRecord();
    expect(readTelemFrame(frame, out)).toBe(true);
    expect(out).toEqual(frame);
  });

  it.each([
    ['nothing', undefined],
    ['a list', [1, 2, 3]],
    ['a missing field', { ...frame, env: undefined }],
    ['an LFO below -128', { ...frame, lfo1: -129 }],
    ['a negative envelope output', { ...frame, adsr: -1 }],
    ['a phase past 255', { ...frame, lfo2_phase: 256 }],
    ['a fractional value', { ...frame, lfo2: 0.5 }],
  ])('refuses %s and leaves the record alone', (_, payload) => {
    const out = createTelemFrameRecord();
    readTelemFrame(frame, out);
    expect(readTelemFrame(payload, out)).toBe(false);
    expect(out).toEqual(frame);
  });
});
