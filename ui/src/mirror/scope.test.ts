import { describe, expect, it } from 'vitest';

import { type FrameBuffer, bufRead, createFrameBuffer } from '../common/frame-buffer';
import { MOZAIC_NOISE, noise } from './mozaic-noise';
import { PALETTE } from '../common/palette';
import { type VizFrame, createScopeState, drawScopeFrame } from './scope';
import { litPixels, render } from '../common/test-render';

const frame = (viz_type: number, engage_level: number, samples: ArrayLike<number>, color = 0xf800): VizFrame => ({
  viz_type,
  engage_level,
  rms: 255,
  samples,
  color,
  state: 0x80,
});
const flat = (v: number): number[] => new Array<number>(128).fill(v);
// A random source that returns the given values in turn.
const sequence = (values: number[]): (() => number) => {
  let i = 0;
  return () => values[i++ % values.length] ?? 0;
};

describe('drawScopeFrame', () => {
  it('draws NORMAL at level 0 only between x = 63 and 64, at brightness 0.1', () => {
    const fb = createFrameBuffer();
    const samples = Array.from({ length: 128 }, (_, i) => (i * 37) % 255 - 127);
    drawScopeFrame(fb, frame(0, 0, samples), createScopeState());
    expect(litPixels(fb)).toEqual([[63, 58], [64, 58]]);
    // Red 31 darkened to a tenth: 3.
    expect(bufRead(fb, 58, 63)).toBe(3 << 11);
  });

  it('draws NORMAL at full level across the screen in the full colour', () => {
    const fb = createFrameBuffer();
    drawScopeFrame(fb, frame(0, 255, flat(127)), createScopeState());
    expect(render(fb, 0, 0, 128, 1)[0]).toBe('#'.repeat(128));
    expect(litPixels(fb)).toHaveLength(128);
    expect(bufRead(fb, 0, 5)).toBe(0xf800);
  });

  it.each([
    { engage: 255, picks: [1, 3, 5, 7, 9] },
    { engage: 0, picks: [1, 5, 9] },
  ])('lets RANDOM at engage $engage pick a new style on frames $picks', ({ engage, picks }) => {
    const state = createScopeState(sequence([0.05, 0.15, 0.25, 0.35, 0.45]));
    const fb = createFrameBuffer();
    const changes: number[] = [];
    let last = -1;
    for (let n = 1; n <= 10; n++) {
      drawScopeFrame(fb, frame(11, engage, flat(0)), state);
      if (state.randomStyle !== last) changes.push(n);
      last = state.randomStyle;
    }
    expect(changes).toEqual(picks);
  });

  it('draws RANDOM at level 1 whatever the engage level', () => {
    const random = createFrameBuffer();
    const normal = createFrameBuffer();
    drawScopeFrame(random, frame(11, 0, flat(40)), createScopeState(() => 0));
    drawScopeFrame(normal, frame(0, 255, flat(40)), createScopeState());
    expect(random).toEqual(normal);
  });

  it('draws a frame coloured 0xFFFF in a random palette colour each frame', () => {
    const state = createScopeState(sequence([0, 0.5, 0.999]));
    const fb = createFrameBuffer();
    for (const entry of [0, 56, 111]) {
      drawScopeFrame(fb, frame(0, 255, flat(0), 0xffff), state);
      const colours = new Set(litPixels(fb).map(([x, y]) => bufRead(fb, y, x)));
      expect([...colours]).toEqual([PALETTE[entry]]);
    }
  });

  it.each(Array.from({ length: 11 }, (_, style) => style))('lets style %i treat missing samples as 0', (style) => {
    const short = createFrameBuffer();
    const padded = createFrameBuffer();
    const samples = Array.from({ length: 60 }, (_, i) => ((i * 53) % 255) - 127);
    drawScopeFrame(short, frame(style, 200, samples), createScopeState());
    drawScopeFrame(padded, frame(style, 200, [...samples, ...flat(0).slice(60)]), createScopeState());
    expect(short).toEqual(padded);
    expect(litPixels(short).length).toBeGreaterThan(0);
  });

  it('draws nothing for an unknown style and clears the last picture', () => {
    const fb = createFrameBuffer().fill(0xffff);
    drawScopeFrame(fb, frame(12, 255, flat(60)), createScopeState());
    expect(litPixels(fb)).toEqual([]);
  });

  it.each([
    { name: 'DIAMOND mirrors left-right and top-bottom', style: 1, mirror: (x: number, y: number) => [127 - x, 127 - y] },
    { name: 'KALEID is symmetric about the diagonal', style: 3, mirror: (x: number, y: number) => [y, x] },
  ])('$name', ({ style, mirror }) => {
    const fb = createFrameBuffer();
    drawScopeFrame(fb, frame(style, 255, Array.from({ length: 128 }, (_, i) => (i * 13) % 200 - 100)), createScopeState());
    const pixels = litPixels(fb);
    expect(pixels.length).toBeGreaterThan(0);
    for (const [x, y] of pixels) {
      const [mx = 0, my = 0] = mirror(x, y);
      expect(bufRead(fb, my, mx)).toBe(bufRead(fb, y, x));
    }
  });

  it('scrolls the STRIPE history up one row per frame with the newest at the bottom', () => {
    const fb: FrameBuffer = createFrameBuffer();
    const state = createScopeState();
    drawScopeFrame(fb, frame(5, 255, flat(-64)), state);
    expect(render(fb, 0, 116, 1, 9).join('')).toBe('#...#....');
    drawScopeFrame(fb, frame(5, 255, flat(0)), state);
    expect(render(fb, 0, 112, 1, 13).join('')).toBe('#...........#');
    drawScopeFrame(fb, frame(5, 0, flat(0)), state);
    expect(litPixels(fb).every(([, y]) => y === 124)).toBe(true);
  });

  it('paints MOZAIC blocks by the noise of the signal heights', () => {
    expect([noise(0, 0), MOZAIC_NOISE[0], MOZAIC_NOISE[5 * 22 + 11], MOZAIC_NOISE[10 * 22 + 21]]).toEqual([
      -0.2817909838631749, 0.9922948582097888, -0.2817909838631749, -0.5696754949167371,
    ]);
    const fb = createFrameBuffer();
    // Height 0 everywhere picks N[0][0] = 0.99 for every block: red 31 darkened to 30.
    drawScopeFrame(fb, frame(10, 255, flat(-127)), createScopeState());
    expect(fb.every((c) => c === 30 << 11)).toBe(true);
  });
});
