import { describe, expect, it } from 'vitest';

import { ICON_CANVAS_WIDTH, ICON_HEIGHT, PLAY_MODE_ICONS, iconBit, playModeIconMask } from './play-mode-icons';

const maskText = (mode: number): string[] => {
  const mask = new Uint8Array(ICON_CANVAS_WIDTH * ICON_HEIGHT);
  playModeIconMask(mode, mask);
  return Array.from({ length: ICON_HEIGHT }, (_, y) =>
    Array.from(mask.subarray(y * ICON_CANVAS_WIDTH, (y + 1) * ICON_CANVAS_WIDTH), (b) => (b ? '#' : '.')).join(''),
  );
};

describe('play-mode icons', () => {
  it('reads bit i of a bitmap, most significant bit first, as pixel (i mod 28, i div 28)', () => {
    const bitmap = new Uint8Array(46);
    bitmap[0] = 0b1000_0001;
    bitmap[3] = 0b0000_1000;
    expect([iconBit(bitmap, 0, 0), iconBit(bitmap, 7, 0), iconBit(bitmap, 1, 0), iconBit(bitmap, 0, 1)]).toEqual([true, true, false, true]);
  });

  it('draws FWD LOOP as an arrow and an infinity sign', () => {
    expect(maskText(0)).toEqual([
      '................................',
      '................................',
      '................................',
      '..............#.................',
      '...............#....##...##.....',
      '................#..#..#.#..#....',
      '##################.#...#...#....',
      '................#..#..#.#..#....',
      '...............#....##...##.....',
      '..............#.................',
      '................................',
      '................................',
      '................................',
    ]);
  });

  it('draws FWD 1SHOT four columns in, ending in the same column as the others', () => {
    expect(maskText(1)).toEqual([
      '................................',
      '................................',
      '..........................##....',
      '....................#.....##....',
      '.....................#....##....',
      '......................#...##....',
      '....####################..##....',
      '......................#...##....',
      '.....................#....##....',
      '....................#.....##....',
      '..........................##....',
      '................................',
      '................................',
    ]);
  });

  it('has ten distinct icons, each ending at column 27', () => {
    expect(PLAY_MODE_ICONS).toHaveLength(10);
    const texts = PLAY_MODE_ICONS.map((_, mode) => maskText(mode).join('\n'));
    expect(new Set(texts).size).toBe(10);
    for (const text of texts) {
      const rows = text.split('\n');
      expect(rows.some((r) => r[27] === '#')).toBe(true);
      expect(rows.every((r) => r.slice(28) === '....')).toBe(true);
    }
  });

  it('has no icon for an unknown mode', () => {
    const mask = new Uint8Array(ICON_CANVAS_WIDTH * ICON_HEIGHT).fill(1);
    expect(playModeIconMask(10, mask)).toBe(false);
    expect(mask.every((b) => b === 0)).toBe(true);
  });
});
