import { describe, expect, it } from 'vitest';

import { FILTER_CARD, FILTER_MONITOR, filterPos, traceFilterCurve, traceFilterView } from './filter-view';
import { params, telem } from './test-params';
import { recordingPen } from './test-pen';

describe('filterPos', () => {
  it.each([
    { x: 0, k: 0, n: 0, pos: 0 },
    { x: 1, k: 0, n: 0, pos: 1 },
    { x: 0.5, k: 0, n: 0, pos: 0.6221301883415844 },
    { x: 0.5, k: 0, n: 12, pos: 0.7057999322480207 },
    { x: 0.5, k: 0.5, n: 0, pos: 0.5354591476532264 },
    { x: 1, k: 1, n: 0, pos: 0 },
    { x: 0.25, k: 0, n: -24, pos: 0.019018073926599523 },
    { x: 1, k: 0, n: 48, pos: 1 },
  ])('places knob $x, tracking $k, shift $n at $pos', ({ x, k, n, pos }) => {
    expect(filterPos(x, k, n)).toBeCloseTo(pos, 12);
  });
});

describe('filter curves', () => {
  it.each([
    { type: 0, res: 127, calls: [] },
    { type: 1, res: 127, calls: ['line 0,50 50,50 ffff', 'bezier 72,74 63.2,47 50,44 ffff'] },
    { type: 2, res: 127, calls: ['line 0,50 38,50 ffff', 'bezier 38,50 50,50 50,44 ffff', 'bezier 68,74 60.8,47 50,44 ffff'] },
    { type: 2, res: 10, calls: ['line 0,50 50,50 ffff', 'bezier 68,74 60.8,47 50,44 ffff'] },
    { type: 3, res: 127, calls: ['line 50,50 127,50 ffff', 'bezier 28,74 36.8,47 50,44 ffff'] },
    { type: 4, res: 127, calls: ['line 62,50 127,50 ffff', 'bezier 62,50 50,50 50,44 ffff', 'bezier 32,74 39.2,47 50,44 ffff'] },
    { type: 4, res: 10, calls: ['line 50,50 127,50 ffff', 'bezier 32,74 39.2,47 50,44 ffff'] },
    { type: 5, res: 127, calls: ['bezier 32,74 50,53 50,44 ffff', 'bezier 68,74 50,53 50,44 ffff'] },
    { type: 6, res: 11, calls: ['line 0,50 38,50 ffff', 'bezier 38,50 50,50 50,44 ffff', 'bezier 68,74 60.8,47 50,44 ffff'] },
    { type: 7, res: 127, calls: ['line 0,50 38,50 ffff', 'bezier 38,50 50,50 50,44 ffff', 'bezier 62,74 57.2,47 50,44 ffff'] },
  ])('draws type $type at resonance $res', ({ type, res, calls }) => {
    const rec = recordingPen();
    traceFilterCurve(rec.pen, type, 50, 30, res, 0xffff);
    expect(rec.calls).toEqual(calls);
  });
});

describe('filter view', () => {
  it('draws the still curve in the panel colour, the moved one in white, the target and the peak', () => {
    const rec = recordingPen();
    // LPF 6dB with its cutoff at the top: the peak sits at x = 105, height 24 whatever the resonance.
    traceFilterView(rec.pen, FILTER_CARD, telem(), params({ 16: 1, 17: 127, 18: 127, 19: 127 }));
    expect(rec.calls).toEqual([
      'line 0,50 105,50 8380',
      'bezier 127,74 118.2,52.4 105,50 8380',
      'line 0,50 105,50 ffff',
      'bezier 127,74 118.2,52.4 105,50 ffff',
      'dot 105,50 r2 0000 ring 00ef',
      'dot 105,50 r2 0000 ring 8380',
    ]);
  });

  it('moves the white curve by the modulation and leaves the target mark off the monitor', () => {
    const rec = recordingPen();
    const p = params({ 16: 2, 17: 64, 18: 0, 78: 127 });
    traceFilterView(rec.pen, FILTER_MONITOR, telem({ adsr: 255 }), p);
    const still = 105 * filterPos(64 / 127, 0, 0);
    const moved = 105 * filterPos(64 / 127, 0, 12 * Math.log2(10546 / 20));
    expect(moved).toBeGreaterThan(still);
    expect(rec.calls[0]).toBe(`line 0,50 ${Math.round(still * 100) / 100},50 4208`);
    expect(rec.calls[2]).toBe(`line 0,50 ${Math.round(moved * 100) / 100},50 ffff`);
    expect(rec.calls.filter((c) => c.startsWith('dot'))).toHaveLength(1);
  });

  it.each([
    // ADSR MIX at 0 (-100 %) puts the envelope's target at the bottom of the range.
    { variant: FILTER_CARD, calls: ['triangle 118,68 115,71 121,71 8380', 'line 12,72 12,75 00ef', 'line 118,72 118,75 ffff'] },
    { variant: FILTER_MONITOR, calls: ['triangle 118,68 115,71 121,71 4208', 'line 118,72 118,75 ffff'] },
  ])('draws a formant type as a triangle with ticks', ({ variant, calls }) => {
    const rec = recordingPen();
    traceFilterView(rec.pen, variant, telem(), params({ 16: 9, 17: 127 }));
    expect(rec.calls).toEqual(calls);
  });
});
