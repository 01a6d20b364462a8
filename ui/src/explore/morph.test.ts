import { describe, expect, it } from 'vitest';

import { morphAt, morphChanges, soundChanges } from './morph';
import { randomSound } from './test-sounds';
import { VARIABLE_PARAMS } from './variable-params';

// A and B alike everywhere but the given bytes.
function pair(values: Record<number, readonly [number, number]>): [number[], number[]] {
  const a = randomSound(1);
  const b = [...a];
  for (const [id, [x, y]] of Object.entries(values)) {
    a[Number(id)] = x;
    b[Number(id)] = y;
  }
  return [a, b];
}

describe('the morph', () => {
  it('is A and B byte for byte at its ends, and at positions past them', () => {
    for (let seed = 0; seed < 100; seed++) {
      const [a, b] = [randomSound(seed), randomSound(seed + 1000)];
      expect(morphAt(a, b, 0)).toEqual(a);
      expect(morphAt(a, b, 100)).toEqual(b);
      expect(morphAt(a, b, -20)).toEqual(a);
      expect(morphAt(a, b, 250)).toEqual(b);
    }
  });

  it.each([
    { name: 'an amount in proportion', id: 17, a: 0, b: 100, at: [[25, 25], [50, 50], [99, 99]] },
    { name: 'an amount downwards', id: 17, a: 127, b: 27, at: [[10, 117], [50, 77], [90, 37]] },
    { name: 'a centred amount across its centre, through it at the middle', id: 19, a: 0, b: 127, at: [[25, 32], [50, 63], [75, 95]] },
    { name: 'a centred amount barely across, still through it at the middle', id: 19, a: 0, b: 73, at: [[25, 32], [50, 63], [75, 68]] },
    { name: 'a centred amount across from above', id: 15, a: 90, b: 10, at: [[25, 70], [50, 50], [75, 30]] },
    { name: 'a centred amount on one side, in proportion', id: 19, a: 70, b: 120, at: [[20, 80], [50, 95]] },
    { name: 'a centred amount from its centre, in proportion', id: 3, a: 24, b: 48, at: [[25, 30], [50, 36]] },
    { name: 'an enumeration at the middle', id: 16, a: 2, b: 7, at: [[49, 2], [50, 7], [51, 7]] },
    { name: 'a switch at the middle', id: 128, a: 1, b: 0, at: [[1, 1], [49, 1], [50, 0]] },
    { name: 'a wave at the middle', id: 2, a: 5, b: 85, at: [[49, 5], [50, 85]] },
    { name: 'a name byte at the middle', id: 185, a: 65, b: 90, at: [[49, 65], [50, 90]] },
    { name: 'the colour at the middle', id: 220, a: 0xf8, b: 0x07, at: [[49, 0xf8], [50, 0x07]] },
    { name: 'the scope mode at the middle', id: 222, a: 3, b: 9, at: [[49, 3], [50, 9]] },
    { name: 'a UTIL setting at the middle', id: 137, a: 0, b: 16, at: [[49, 0], [50, 16]] },
  ])('moves $name', ({ id, a, b, at }) => {
    const [imgA, imgB] = pair({ [id]: [a, b] });
    for (const [t, value] of at as [number, number][]) {
      const m = morphAt(imgA, imgB, t);
      expect(m[id]).toBe(value);
      expect(m.filter((_, i) => i !== id)).toEqual(imgA.filter((_, i) => i !== id));
    }
  });
});

describe('the live changes', () => {
  it('hold exactly the sound controls that differ between two positions, with the later value', () => {
    for (let seed = 0; seed < 40; seed++) {
      const [a, b] = [randomSound(seed), randomSound(seed + 500)];
      for (const [from, to] of [[0, 100], [30, 31], [49, 50], [80, 20]] as const) {
        const changes = morphChanges(a, b, from, to);
        const target = morphAt(a, b, to);
        const applied = morphAt(a, b, from);
        for (const c of changes) applied[c.id] = c.value;
        for (const p of VARIABLE_PARAMS) expect(applied[p.id]).toBe(target[p.id]);
        expect(changes.every((c) => c.id < 180)).toBe(true);
      }
      expect(morphChanges(a, b, 42, 42)).toEqual([]);
    }
  });

  it('leave out bytes that are no sound control', () => {
    const [a, b] = pair({ 17: [0, 100], 185: [65, 66], 220: [1, 2], 137: [0, 3] });
    expect(soundChanges(a, b)).toEqual([{ id: 17, value: 100 }]);
    expect(morphChanges(a, b, 0, 50)).toEqual([{ id: 17, value: 50 }]);
  });
});
