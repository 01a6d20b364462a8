import { describe, expect, it } from 'vitest';

import { freshSeed, parseSeed, seededRng, seedText } from './prng';

const draws = (seed: number, n: number): number[] => {
  const rng = seededRng(seed);
  return Array.from({ length: n }, () => rng.next());
};

describe('seeded generator', () => {
  it('repeats itself for a seed and differs between neighbouring seeds', () => {
    expect(draws(0x4fa1, 50)).toEqual(draws(0x4fa1, 50));
    for (const seed of [0, 1, 2, 0xffff]) expect(draws(seed, 8)).not.toEqual(draws(seed + 1, 8));
  });

  it('uses only the low 16 bits of a seed, the ones shown', () => {
    expect(draws(0x14fa1, 10)).toEqual(draws(0x4fa1, 10));
  });

  // Rounds start from consecutive seeds as often as they draw from one long stream: both must spread.
  const stream = seededRng(7);
  it.each([
    { name: 'one stream', pick: () => stream.below(8) },
    { name: 'the first draw of each seed', pick: (i: number) => seededRng(i).below(8) },
  ])('spreads below(n) evenly: $name', ({ pick }) => {
    const buckets = Array<number>(8).fill(0);
    for (let i = 0; i < 8000; i++) {
      const k = pick(i);
      buckets[k] = (buckets[k] ?? 0) + 1;
    }
    for (const count of buckets) {
      expect(count).toBeGreaterThan(850);
      expect(count).toBeLessThan(1150);
    }
  });

  it('draws in [0, 1)', () => {
    expect(draws(3, 5000).every((x) => x >= 0 && x < 1)).toBe(true);
  });
});

describe('seed text', () => {
  it.each([
    { seed: 0x4fa1, text: '4fa1' },
    { seed: 0, text: '0000' },
    { seed: 0xffff, text: 'ffff' },
    { seed: 0x10005, text: '0005' },
  ])('$seed reads $text', ({ seed, text }) => {
    expect(seedText(seed)).toBe(text);
    expect(parseSeed(text)).toBe(seed & 0xffff);
  });

  it.each(['', '4fa', '4fa12', 'xyzw', '4f a1', '-001'])('refuses %j', (text) => {
    expect(parseSeed(text)).toBeNull();
  });

  it('takes either case and surrounding spaces', () => {
    expect(parseSeed(' 4FA1 ')).toBe(0x4fa1);
  });

  it('draws fresh seeds inside the seed space', () => {
    expect([0, 0.5, 0.999999999].map((r) => freshSeed(() => r))).toEqual([0, 0x8000, 0xffff]);
  });
});
