import { describe, expect, it } from 'vitest';

import { bufRead, createFrameBuffer } from './frame-buffer';
import { drawBezier, drawCircle, drawEllipse, drawRoundRect, fillCircle, fillTriangle } from './frame-shapes';
import { litPixels, render } from './test-render';

describe('shapes', () => {
  it.each([
    {
      name: 'a circle of radius 2',
      draw: (fb: Uint16Array) => { drawCircle(fb, 3, 3, 2, 1); },
      rows: ['.......', '..###..', '.#...#.', '.#...#.', '.#...#.', '..###..', '.......'],
    },
    {
      name: 'a filled circle of radius 2',
      draw: (fb: Uint16Array) => { fillCircle(fb, 3, 3, 2, 1); },
      rows: ['.......', '...#...', '..###..', '.#####.', '..###..', '...#...', '.......'],
    },
    {
      name: 'an ellipse 3 × 2',
      draw: (fb: Uint16Array) => { drawEllipse(fb, 3, 3, 3, 2, 1); },
      rows: ['.......', '..###..', '##...##', '#.....#', '##...##', '..###..', '.......'],
    },
    {
      name: 'an ellipse with radii taken modulo 256',
      draw: (fb: Uint16Array) => { drawEllipse(fb, 3, 3, 259, 258, 1); },
      rows: ['.......', '..###..', '##...##', '#.....#', '##...##', '..###..', '.......'],
    },
    {
      name: 'a flat ellipse with its tips completed',
      draw: (fb: Uint16Array) => { drawEllipse(fb, 3, 3, 0, 3, 1); },
      rows: ['...#...', '...#...', '...#...', '...#...', '...#...', '...#...', '...#...'],
    },
    {
      name: 'a rounded rectangle 7 × 6 with radius 2',
      draw: (fb: Uint16Array) => { drawRoundRect(fb, 0, 0, 7, 6, 2, 1); },
      rows: ['.#####.', '#.....#', '#.....#', '#.....#', '#.....#', '.#####.', '.......'],
    },
    {
      name: 'a triangle with a flat top',
      draw: (fb: Uint16Array) => { fillTriangle(fb, 0, 0, 4, 0, 0, 4, 1); },
      rows: ['#####..', '####...', '###....', '##.....', '#......', '.......', '.......'],
    },
    {
      name: 'a triangle whose middle vertex row belongs to the lower half',
      draw: (fb: Uint16Array) => {
        fillTriangle(fb, 2, 6, 6, 3, 0, 0, 1);
      },
      rows: ['#......', '###....', '#####..', '.######', '.#####.', '.####..', '..#....'],
    },
    {
      name: 'a triangle given in any order, apex up',
      draw: (fb: Uint16Array) => { fillTriangle(fb, 0, 3, 3, 0, 6, 3, 1); },
      rows: ['...#...', '..###..', '.#####.', '#######', '.......', '.......', '.......'],
    },
  ])('draws $name', ({ draw, rows }) => {
    const fb = createFrameBuffer();
    draw(fb);
    expect(render(fb, 0, 0, 7, 7)).toEqual(rows);
  });

  it('plots a Bézier through its end points as 81 points at most', () => {
    const fb = createFrameBuffer();
    drawBezier(fb, 10.7, 20, 50, 0, 90, 30, 1);
    expect(bufRead(fb, 20, 10)).toBe(1);
    expect(bufRead(fb, 30, 90)).toBe(1);
    expect(bufRead(fb, 12, 50)).toBe(1);
    expect(litPixels(fb).length).toBeLessThanOrEqual(81);
    expect(litPixels(fb).every(([x]) => x >= 10 && x <= 90)).toBe(true);
  });
});
