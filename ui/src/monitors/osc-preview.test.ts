import { describe, expect, it } from 'vitest';

import { animatedValue, createAnimatedPreviewMemory, resetAnimatedPreview, takeAnimatedRedraw } from './animated-preview';
import { type OscPreview, type UserWaves, buildOscPreview, createOscPreview, staticPreviewInput } from './osc-preview';
import { params, telem } from './test-params';
import { parseUserWaveList, sampleOverview, tableToMorphFrames, userWaveName } from './user-waves';

const points = (out: OscPreview, stroke: number): number[][] => {
  const s = out.strokes[stroke];
  if (!s) return [];
  return Array.from({ length: s.count }, (_, i) => [s.xy[2 * i] ?? 0, s.xy[2 * i + 1] ?? 0].map((v) => Math.round(v * 100) / 100));
};
const build = (wave: number, user: UserWaves = { lists: {} }, extra: Record<number, number> = {}): OscPreview => {
  const out = createOscPreview();
  buildOscPreview(out, staticPreviewInput('a', params({ 2: wave, ...extra }), user));
  return out;
};

describe('oscillator previews', () => {
  it('draws a hard-sync cycle as one white polyline of 256 points', () => {
    const out = build(0);
    expect(out).toMatchObject({ status: 'drawn', strokeCount: 1, boxCount: 0, label: null });
    expect(out.strokes[0]).toMatchObject({ count: 256, width: 2, color: '#ffffff', segments: false });
    const pts = points(out, 0);
    // SAWTOOTH rises from the bottom (44 + 40) to the top (44 − 40).
    expect([pts[0], pts[255]]).toEqual([[0, 84], [512, 4]]);
  });

  it('repeats the cycle by the sync ratio', () => {
    const pts = points(build(0, { lists: {} }, { 5: 127 }), 0);
    expect(pts[64]).toEqual([(64 / 255) * 512, 84].map((v) => Math.round(v * 100) / 100));
  });

  it.each([6, 19, 20, 49, 50, 79])('says "no preview" for built-in wave %i, whose data is not known', (wave) => {
    expect(build(wave)).toMatchObject({ status: 'no-preview', strokeCount: 0, label: null });
  });

  it.each([
    { name: 'a grey centre line before any listing', wave: 80, lists: {}, line: true, label: null, status: 'drawn' },
    { name: 'the file name without .wav', wave: 80, lists: { table: ['Choir Pad.WAV'] }, line: false, label: 'Choir Pad', status: 'drawn' },
    { name: 'nothing for an empty slot', wave: 91, lists: { sample: [null, null] }, line: false, label: null, status: 'blank' },
    { name: 'nothing past the user waves', wave: 100, lists: {}, line: false, label: null, status: 'blank' },
  ])('shows $name', ({ wave, lists, line, label, status }) => {
    const out = build(wave, { lists });
    expect(out.status).toBe(status);
    expect(out.label).toBe(label);
    expect(out.caption).toBeNull();
    expect(out.strokeCount).toBe(line ? 1 : 0);
    if (line) {
      expect(out.strokes[0]).toMatchObject({ color: '#666', width: 2 });
      expect(points(out, 0)).toEqual([[0, 44], [512, 44]]);
    }
  });

  it('draws a converted user table as sixteen grey frames, the current one in white and the MORPH bar', () => {
    const frames = new Int8Array(64 * 128);
    const out = build(81, { lists: { table: [null, 'Sweep.wav'] }, tableFrames: [null, frames] }, { 6: 127 });
    expect(out.strokeCount).toBe(17);
    expect(out).toMatchObject({ label: null, caption: 'Sweep' });
    expect(out.strokes.map((s) => s.color).slice(0, 2)).toEqual(['rgb(32,32,32)', 'rgb(34,34,34)']);
    expect(out.strokes[15]?.color).toBe('rgb(62,62,62)');
    expect(out.strokes[16]).toMatchObject({ width: 2.5, color: '#ffffff', count: 128 });
    // Flat frames: the deepest (g 63) at (5.5 + 32 − 31.5) × 88/50, the current (P 63) at (5.5 + 32 − 31.5) too.
    expect(points(out, 0)[0]).toEqual([0, 10.56]);
    expect(points(out, 16)[127]).toEqual([508, 10.56]);
    expect(out.boxes.slice(0, out.boxCount)).toEqual([
      { x: 0, y: 84.48, w: 512, h: 3.52, color: '#202020' },
      { x: 504, y: 84.48, w: 8, h: 3.52, color: 'rgb(0,101,0)' },
    ]);
  });

  it('draws a converted user sample as 128 columns from its upper to its lower peak', () => {
    const overview = { upper: new Int8Array(128).fill(71), lower: new Int8Array(128).fill(-36) };
    const out = build(90, { lists: { sample: ['Kick.WAV'] }, sampleOverviews: [overview] });
    expect(out.strokes[0]).toMatchObject({ segments: true, width: 4, count: 256 });
    expect(out).toMatchObject({ label: null, caption: 'Kick' });
    expect(points(out, 0).slice(0, 2)).toEqual([[2, 4.56], [2, 64]]);
  });

  it('draws oscillator B without sync', () => {
    const out = createOscPreview();
    buildOscPreview(out, staticPreviewInput('b', params({ 9: 0, 5: 127 }), { lists: {} }));
    expect(points(out, 0)[128]).toEqual(points(build(0), 0)[128]);
  });
});

describe('animated oscillator A preview', () => {
  it.each<{ name: string; p: Record<number, number>; value: number | null }>([
    { name: 'sync ratio of a HARDSYNC wave', p: { 2: 3, 5: 127 }, value: 4 },
    { name: 'morph position of a MORPH wave', p: { 2: 25, 6: 127 }, value: 63 },
    { name: 'morph position of a user table', p: { 2: 85, 6: 0 }, value: 0 },
    { name: 'nothing for a SAMPLE wave', p: { 2: 55 }, value: null },
  ])('follows the $name', ({ p, value }) => {
    expect(animatedValue(params(p), telem())).toBe(value);
  });

  it('redraws only when the drawn value changes, and after a full redraw', () => {
    const memory = createAnimatedPreviewMemory();
    expect([1.5, 1.5, 2, 2].map((v) => takeAnimatedRedraw(memory, v))).toEqual([true, false, true, false]);
    resetAnimatedPreview(memory);
    expect(takeAnimatedRedraw(memory, 2)).toBe(true);
    expect(takeAnimatedRedraw(memory, null)).toBe(false);
  });
});

describe('user waves', () => {
  it.each([
    { wave: 80, name: 'Pad' },
    { wave: 81, name: null },
    { wave: 90, name: 'kick.wave' },
    { wave: 99, name: undefined },
    { wave: 79, name: undefined },
  ])('names wave $wave $name', ({ wave, name }) => {
    const lists = { table: ['Pad.wav', null], sample: ['kick.wave.Wav'] };
    expect(userWaveName(lists, wave)).toBe(name);
  });

  it.each([
    { name: 'a listing', text: JSON.stringify(['A.wav', ...new Array<null>(9).fill(null)]), list: ['A.wav', ...new Array<null>(9).fill(null)] },
    { name: 'nothing stored', text: null, list: null },
    { name: 'broken JSON', text: '["A.wav"', list: null },
    { name: 'nine slots', text: JSON.stringify(new Array<null>(9).fill(null)), list: null },
    { name: 'a number for a name', text: JSON.stringify([1, ...new Array<null>(9).fill(null)]), list: null },
  ])('reads $name as a stored listing', ({ text, list }) => {
    expect(parseUserWaveList(text)).toEqual(list);
  });

  it('turns a converted table into morph frames', () => {
    const table = new Int16Array(8192);
    table.set([32767, -32768, 16384, -100]);
    expect([...(tableToMorphFrames(table) ?? []).slice(0, 5)]).toEqual([127, -127, 64, 0, 0]);
    expect(tableToMorphFrames(new Int16Array(8191))).toBeNull();
  });

  it('reduces a sample to the peaks of 128 columns', () => {
    const samples = new Int16Array(256);
    samples.set([32767, -32768], 0);
    samples.set([16384, 10], 254);
    const { upper, lower } = sampleOverview(samples);
    expect([upper[0], lower[0], upper[127], lower[127], upper[1], lower[1]]).toEqual([71, -73, 36, 0, 0, 0]);
  });

  it('repeats the frames of a sample shorter than 128 columns', () => {
    const { upper } = sampleOverview(Int16Array.of(32767, 0));
    expect([upper[0], upper[63], upper[64], upper[127]]).toEqual([71, 71, 0, 0]);
  });
});
