import { describe, expect, it } from 'vitest';

import { oscAMode, userWaveSlot, waveText } from './waves';

describe('waves', () => {
  it.each([
    { v: 0, text: '1.SAWTOOTH' },
    { v: 19, text: '20.BIT NOISE' },
    { v: 41, text: '42.DIDGERIDOO' },
    { v: 63, text: '64.DIDGERIDOO' },
    { v: 79, text: '80.SUIKINKUTSU' },
    { v: 80, text: '81.USER WT 1' },
    { v: 90, text: '91.USER SMP 1' },
    { v: 99, text: '100.USER SMP 10' },
    { v: 100, text: '101' },
  ])('wave $v reads $text', ({ v, text }) => {
    expect(waveText(v)).toBe(text);
  });

  it.each([
    { from: 0, to: 19, mode: 'HARDSYNC' },
    { from: 20, to: 49, mode: 'MORPH' },
    { from: 50, to: 79, mode: 'SAMPLE' },
    { from: 80, to: 89, mode: 'MORPH' },
    { from: 90, to: 99, mode: 'SAMPLE' },
    { from: 100, to: 255, mode: null },
  ])('waves $from to $to run oscillator A in $mode mode', ({ from, to, mode }) => {
    expect([oscAMode(from), oscAMode(to)]).toEqual([mode, mode]);
  });

  it('knows the storage slot of a user wave', () => {
    expect([79, 80, 89, 90, 99, 100].map(userWaveSlot)).toEqual([
      null,
      { kind: 'table', index: 0 },
      { kind: 'table', index: 9 },
      { kind: 'sample', index: 0 },
      { kind: 'sample', index: 9 },
      null,
    ]);
  });
});
