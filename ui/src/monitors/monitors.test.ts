import { describe, expect, it } from 'vitest';

import { bufRead, createFrameBuffer } from '../common/frame-buffer';
import { BLUE_VIOLET, GREY, LIGHT_GREY, RED, WHITE, blend } from '../common/rgb565';
import { litPixels } from '../common/test-render';
import { traceAdsr } from './adsr-panel';
import { drawEnvFollower, createEnvFollowerState } from './env-follower-panel';
import { drawHardSyncView } from './hard-sync-view';
import { bip, exp5, modSum } from './mod-targets';
import { MOD_TARGETS, type ModTarget } from './mod-targets';
import { lfoShape } from './lfo-panel';
import { createMonitorSet, drawMonitorFrame, hardSyncCycleOf, morphFramesOf } from './monitor-set';
import { morphFrameAt } from './wave-tables';
import { paramsFromImage } from './param-reader';
import { params, telem } from './test-params';
import { recordingPen } from './test-pen';
import { createTraceState, drawTraceMonitor, traceAmount } from './trace-monitor';
import { SILENT_CYCLE, SILENT_FRAMES } from './wave-tables';

const column = (n: number): ModTarget => {
  const target = MOD_TARGETS[n];
  if (!target) throw new Error(`no column ${n}`);
  return target;
};

describe('modulation amounts', () => {
  it.each([
    [63, 0],
    [undefined, 0],
    [0, -1],
    [127, 1],
    [95, (95 / 127 - 0.5) * 2],
  ])('bip(%s) is %f', (v, out) => {
    expect(bip(v)).toBeCloseTo(out, 12);
  });

  it.each([
    [0, 0],
    [1, 1],
    [0.5, 0.07585818002124355],
    [-0.2, 0],
  ])('exp5(%f) is %f', (x, out) => {
    expect(exp5(x)).toBeCloseTo(out, 12);
  });

  it('sums the four sources of a target, LFO depths halved', () => {
    const p = params({ 70: 127, 71: 127, 72: 64, 73: 0 });
    const t = telem({ adsr: 255, lfo1: 127, lfo2: -127, env: 127 });
    expect(modSum(p, 70, t)).toBeCloseTo(1 + 0.5 - (64 / 127) * 0.5 - 1, 12);
  });

  it('takes pitch depths exponentially and volume depths linearly', () => {
    const t = telem({ lfo1: 127 });
    expect(traceAmount(params({ 63: 64 }), column(0), t)).toBeCloseTo(0.07750110526692164, 12);
    expect(traceAmount(params({ 55: 64 }), column(1), t)).toBeCloseTo(64 / 127, 12);
    expect(traceAmount(params({ 55: 127, 57: 127 }), column(1), telem({ lfo1: 127, env: 127 }))).toBe(1);
  });
});

describe('ADSR panels', () => {
  const trace = (a: number, d: number, s: number, r: number, n = 0): string[] => {
    const { pen, calls } = recordingPen();
    traceAdsr(pen, params({ [42 + 4 * n]: a, [43 + 4 * n]: d, [44 + 4 * n]: s, [45 + 4 * n]: r }), n);
    return calls;
  };

  it('draws the stages as curves with their dots', () => {
    expect(trace(127, 64, 64, 127, 2)).toEqual([
      'bezier 2,81 12,47.6 38,38 ffff',
      'bezier 38,38 47,60 56,60 ffff',
      'line 56,60 89,60 ffff',
      'bezier 89,60 107,81 125,81 ffff',
      'dot 38,38 r2 7800',
      'dot 56,60 r2 8380',
      'dot 72,60 r2 0320',
      'dot 125,81 r2 00ef',
    ]);
  });

  it.each([
    { name: 'attack straight at a width of 2', a: 8, d: 0, s: 0, r: 0, stage: 0, out: 'line 2,81 4,38 ffff' },
    { name: 'attack curved from a width of 3', a: 11, d: 0, s: 0, r: 0, stage: 0, out: 'bezier 2,81 2.1,47.6 5,38 ffff' },
    { name: 'decay straight at D 3', a: 0, d: 3, s: 0, r: 0, stage: 1, out: 'line 2,38 2,81 ffff' },
    { name: 'decay curved from D 4', a: 0, d: 4, s: 0, r: 0, stage: 1, out: 'bezier 2,38 2.5,81 3,81 ffff' },
    { name: 'decay straight at full sustain', a: 0, d: 4, s: 127, r: 0, stage: 1, out: 'line 2,38 3,38 ffff' },
    { name: 'release straight at R 3', a: 0, d: 0, s: 3, r: 3, stage: 3, out: 'line 89,80 89,81 ffff' },
    { name: 'release curved from R 4 with S 3', a: 0, d: 0, s: 3, r: 4, stage: 3, out: 'bezier 89,80 89.5,81 90,81 ffff' },
    { name: 'release straight at S 2', a: 0, d: 0, s: 2, r: 4, stage: 3, out: 'line 89,81 90,81 ffff' },
  ])('draws the $name', ({ a, d, s, r, stage, out }) => {
    expect(trace(a, d, s, r)[stage]).toBe(out);
  });
});

describe('trace monitors', () => {
  const volume = column(1);
  const frames = (n: number, p = params({ 4: 0 })) => {
    const fb = createFrameBuffer();
    const state = createTraceState(true);
    // Sources move, but no cell passes them on.
    for (let i = 0; i < n; i++) drawTraceMonitor(fb, state, volume, telem({ adsr: 200, lfo1: 90, lfo2: -40, env: 70 }), p);
    return { fb, state };
  };
  const whiteColumns = (fb: Uint16Array): number[] =>
    litPixels(fb).filter(([x, y]) => bufRead(fb, y, x) === WHITE).map(([x]) => x);

  it('draws a volume at 0 without modulation flat on its base row 70', () => {
    const { fb, state } = frames(130);
    expect(state.init).toBe(false);
    const white = litPixels(fb).filter(([x, y]) => bufRead(fb, y, x) === WHITE);
    expect(white.every(([, y]) => y === 70)).toBe(true);
    // The newest value, at 117, lies under the meter, which marks it instead.
    expect(white.map(([x]) => x)).toEqual(Array.from({ length: 116 }, (_, i) => i + 1));
    expect(bufRead(fb, 70, 117)).toBe(blend(RED, BLUE_VIOLET, 0.2));
  });

  it('draws only the values written since the reset while filling', () => {
    expect(frames(1).state).toMatchObject({ idx: 118, dispCnt: 1, init: true });
    expect(whiteColumns(frames(1).fb)).toEqual([]);
    expect(whiteColumns(frames(3).fb)).toEqual([115, 116]);
    expect(frames(117).state).toMatchObject({ dispCnt: 117, init: true });
    expect(frames(118).state).toMatchObject({ dispCnt: 0, init: false });
  });

  it.each([
    { name: 'a full volume on row 38', p: params({ 4: 127 }), row: 38 },
    { name: 'a full volume pulled down by a negative envelope', p: params({ 4: 127, 54: 0 }), row: 63 },
  ])('puts $name', ({ p, row }) => {
    const { fb, state } = frames(3, p);
    expect(state.buf[state.idx]).toBe(row);
    expect(bufRead(fb, row, 116)).toBe(WHITE);
  });
});

describe('envelope follower', () => {
  it('keeps a ring of env / 127 and draws the newest value at column 120', () => {
    const fb = createFrameBuffer();
    const state = createEnvFollowerState();
    for (const env of [127, 0, 0, 0, 0, 0]) drawEnvFollower(fb, state, telem({ env }));
    expect(state.idx).toBe(6);
    expect([...state.ring.slice(0, 7)]).toEqual([1, 0, 0, 0, 0, 0, 0]);
    const white = litPixels(fb).filter(([x, y]) => bufRead(fb, y, x) === WHITE);
    expect(white.filter(([, y]) => y === 38).map(([x]) => x)).toEqual([115]);
    expect(white.filter(([, y]) => y === 70).length).toBeGreaterThan(100);
    expect(bufRead(fb, 70, 125)).toBe(blend(RED, BLUE_VIOLET, 0.2));
  });

  it('moves its grid one pixel left per frame', () => {
    const fb = createFrameBuffer();
    const state = createEnvFollowerState();
    const gridColumns = (): number[] => litPixels(fb).filter(([, y]) => y === 37).map(([x]) => x).filter((x) => x < 122);
    drawEnvFollower(fb, state, telem());
    const before = gridColumns();
    drawEnvFollower(fb, state, telem());
    expect(gridColumns()).toEqual(before.map((x) => x - 1));
  });
});

describe('hard-sync and morph views', () => {
  it('squeezes the cycle by the sync ratio and marks the ratio on the bar', () => {
    const fb = createFrameBuffer();
    drawHardSyncView(fb, hardSyncCycleOf(1), telem(), params({ 2: 1, 5: 0 }));
    // SQUARE at ratio 1: high (row 39) for the first half, low (row 72) after.
    expect(bufRead(fb, 39, 10)).toBe(LIGHT_GREY);
    expect(bufRead(fb, 72, 100)).toBe(LIGHT_GREY);
    expect(bufRead(fb, 77, 31)).toBe(WHITE);
    drawHardSyncView(fb, hardSyncCycleOf(1), telem(), params({ 2: 1, 5: 127 }));
    expect(bufRead(fb, 77, 127)).toBe(WHITE);
    expect(bufRead(fb, 79, 100)).toBe(LIGHT_GREY);
  });

  it.each([
    { wave: 0, cycle: 'generated' },
    { wave: 6, cycle: 'unknown' },
    { wave: 20, cycle: 'silent' },
  ])('gives wave $wave a $cycle cycle', ({ wave, cycle }) => {
    const got = hardSyncCycleOf(wave);
    expect(got === null ? 'unknown' : got === SILENT_CYCLE ? 'silent' : 'generated').toBe(cycle);
  });

  it.each([
    { wave: 20, frames: 'unknown' },
    { wave: 50, frames: 'silent' },
    { wave: 80, frames: 'silent' },
  ])('gives wave $wave $frames morph frames', ({ wave, frames }) => {
    const got = morphFramesOf(wave);
    expect(got === null ? 'unknown' : got === SILENT_FRAMES ? 'silent' : 'user').toBe(frames);
  });

  it('uses a user table converted to frames', () => {
    const user = new Int8Array(64 * 128);
    expect(morphFramesOf(83, [null, null, null, user])).toBe(user);
  });

  it.each([
    { s: 2.25, out: 2.25 },
    { s: 10, out: 10 },
    { s: 62.5, out: 62.5 },
    { s: 0, out: 0 },
  ])('interpolates the morph frame at $s', ({ s, out }) => {
    const frames = Int8Array.from({ length: 64 * 128 }, (_, i) => Math.trunc(i / 128));
    const row = new Float64Array(128);
    morphFrameAt(frames, s, row);
    expect(row.every((v) => v === out)).toBe(true);
  });
});

describe('LFO shapes', () => {
  it.each([
    { wave: 0, t: 31, v: 1 },
    { wave: 0, t: 127, v: 0 },
    { wave: 1, t: 0, v: -1 + 1 / 64 },
    { wave: 1, t: 127, v: 1 },
    { wave: 2, t: 0, v: 1 },
    { wave: 2, t: 127, v: 1 - 127 / 64 },
    { wave: 3, t: 63, v: 1 },
    { wave: 3, t: 64, v: 1 - 1 / 32 },
    { wave: 3, t: 127, v: -1 },
    { wave: 4, t: 63, v: -1 },
    { wave: 4, t: 64, v: 1 },
  ])('gives wave $wave at t = $t the value $v', ({ wave, t, v }) => {
    expect(lfoShape(wave, t)).toBeCloseTo(v, 12);
  });
});

describe('monitor set', () => {
  it('reads parameters from a preset image', () => {
    const image = new Uint8Array(256);
    image[16] = 7;
    const p = paramsFromImage(image);
    expect([p(16), p(17), p(256), p(-1)]).toEqual([7, 0, undefined, undefined]);
  });

  it('keeps the parameter panels blank without an edit buffer while the LFO history scrolls', () => {
    const set = createMonitorSet();
    drawMonitorFrame(set, telem({ lfo1: 127 }), null);
    drawMonitorFrame(set, telem({ lfo1: -127 }), null);
    for (const fb of [...set.mod, set.filter, ...set.adsr]) expect(litPixels(fb)).toEqual([]);
    expect(litPixels(set.lfo).length).toBeGreaterThan(0);
    expect([...set.lfoState.histories[0].slice(119, 127)]).toEqual([1, 1, 1, 1, -1, -1, -1, -1]);
  });

  it('draws NO FILTER as one grey line at row 50 on the card and the monitor', () => {
    const set = createMonitorSet();
    drawMonitorFrame(set, telem({ adsr: 255, lfo1: 100 }), params({ 16: 0, 17: 90, 19: 127 }));
    for (const fb of [set.filter, ...set.mod.slice(6)]) {
      const pixels = litPixels(fb);
      expect(pixels).toHaveLength(128);
      expect(pixels.every(([x, y]) => y === 50 && bufRead(fb, y, x) === GREY)).toBe(true);
    }
  });
});
