import { describe, expect, it } from 'vitest';

import { defaultImage } from './default-image';

// The default sound as its table gives it: each byte range holds its pattern, repeated to fill it.
const ROWS: readonly { readonly from: number; readonly to: number; readonly pattern: readonly number[] }[] = [
  { from: 0, to: 1, pattern: [63, 0] },
  { from: 2, to: 8, pattern: [0, 24, 100, 0, 0, 0, 50] },
  { from: 9, to: 15, pattern: [0, 24, 0, 0, 0, 0, 50] },
  { from: 16, to: 19, pattern: [0, 127, 0, 63] },
  { from: 20, to: 23, pattern: [0, 20, 63, 0] },
  { from: 24, to: 35, pattern: [0, 20, 20, 0] },
  { from: 36, to: 37, pattern: [100, 0] },
  { from: 38, to: 41, pattern: [0, 10, 0, 10] },
  { from: 42, to: 53, pattern: [0, 0, 127, 0] },
  { from: 54, to: 81, pattern: [63, 0, 0, 63] },
  { from: 82, to: 85, pattern: [10, 0, 0, 0] },
  { from: 86, to: 89, pattern: [2, 0, 127, 0] },
  { from: 90, to: 93, pattern: [0, 0, 0, 127] },
  { from: 98, to: 109, pattern: [0, 0, 127] },
  { from: 110, to: 121, pattern: [0, 0, 127] },
  { from: 132, to: 135, pattern: [63, 0, 10, 20] },
  { from: 136, to: 139, pattern: [0, 0, 12, 0] },
  { from: 140, to: 151, pattern: [0, 0, 127] },
  { from: 220, to: 221, pattern: [248, 0] },
];

describe('default image', () => {
  const image = defaultImage();

  it.each(ROWS)('bytes $from to $to hold $pattern', ({ from, to, pattern }) => {
    const expected = Array.from({ length: to - from + 1 }, (_, i) => pattern[i % pattern.length]);
    expect(image.slice(from, to + 1)).toEqual(expected);
  });

  it('is named "default" and zero everywhere else', () => {
    expect(image).toHaveLength(256);
    expect(String.fromCharCode(...image.slice(180, 187))).toBe('default');
    const listed = (i: number) => ROWS.some((r) => i >= r.from && i <= r.to);
    const unlisted = image.flatMap((v, i) => (listed(i) || (i >= 180 && i < 187) ? [] : [v]));
    expect(unlisted.filter((v) => v !== 0)).toEqual([]);
  });
});
