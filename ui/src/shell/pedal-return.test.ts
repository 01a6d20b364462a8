import { describe, expect, it } from 'vitest';

import { type PedalSeen, pedalReturn, type Return } from './pedal-return';

const sound = (res: number): number[] => Array.from({ length: 256 }, (_, i) => (i === 20 ? res : i % 5));
const VIRTUAL: PedalSeen = { path: 'virtual:pedal', serial: null };

interface Case {
  readonly name: string;
  readonly left: PedalSeen;
  readonly back: PedalSeen;
  readonly buffer: number;
  readonly expected: Return;
}

const CASES: readonly Case[] = [
  { name: 'same path, same sound', left: VIRTUAL, back: VIRTUAL, buffer: 69, expected: { keep: true } },
  { name: 'same path, a knob turned while away', left: VIRTUAL, back: VIRTUAL, buffer: 70, expected: { keep: false, why: 'sound changed' } },
  {
    name: 'same serial on another port',
    left: { path: '/dev/hidraw3', serial: 'VL-0042' },
    back: { path: '/dev/hidraw5', serial: 'VL-0042' },
    buffer: 69,
    expected: { keep: true },
  },
  {
    name: 'another pedal on the same port',
    left: { path: '/dev/hidraw3', serial: 'VL-0042' },
    back: { path: '/dev/hidraw3', serial: 'VL-0077' },
    buffer: 69,
    expected: { keep: false, why: 'other pedal' },
  },
  {
    name: 'no serial, another path',
    left: VIRTUAL,
    back: { path: '/dev/hidraw3', serial: '' },
    buffer: 69,
    expected: { keep: false, why: 'other pedal' },
  },
  {
    name: 'a path never known',
    left: { path: null, serial: null },
    back: VIRTUAL,
    buffer: 69,
    expected: { keep: false, why: 'other pedal' },
  },
];

describe('pedalReturn', () => {
  it.each(CASES)('$name', ({ left, back, buffer, expected }) => {
    expect(pedalReturn(left, sound(69), back, sound(buffer))).toEqual(expected);
  });
});
