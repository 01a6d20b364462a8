import { describe, expect, it } from 'vitest';

import { MATRIX_COLUMNS } from '../params/mod-matrix';
import { autoTags } from './auto-tags';
import { colourFamily } from './colour-family';

// A sound that does nothing of note: oscillators silent, effects dry, the bipolar matrix rows at their centre,
// tracker FULL RANGE, colour black.
function quiet(patch: Readonly<Record<number, number>> = {}): number[] {
  const image = new Array<number>(256).fill(0);
  for (const col of MATRIX_COLUMNS) {
    image[col.base] = 63;
    image[col.base + 3] = 63;
  }
  for (const [offset, value] of Object.entries(patch)) image[Number(offset)] = value;
  return image;
}

const BASE = ['tracker full range', 'black'];
const without = (tags: readonly string[]) => tags.filter((tag) => !BASE.includes(tag));

describe('automatic tags', () => {
  it('gives a quiet sound only its tracker mode and colour', () => {
    expect(autoTags(quiet())).toEqual(BASE);
  });

  it.each([
    ['osc A on a hard-sync wave', { 2: 0, 4: 100 }, ['hard sync', 'sawtooth']],
    ['osc A on a wavetable', { 2: 31, 4: 1 }, ['wavetable', 'acid']],
    ['osc A on a sample', { 2: 52, 4: 1 }, ['sample', 'kalimba']],
    ['osc A on a user wavetable', { 2: 91 - 10, 4: 1 }, ['wavetable', 'user wavetable 2']],
    ['osc A on a user sample', { 2: 92, 4: 1 }, ['sample', 'user sample 3']],
    ['osc A silent, whatever its wave', { 2: 52, 4: 0 }, []],
    ['osc B heard', { 9: 3, 11: 40 }, ['sine']],
    ['distortion on', { 20: 2, 23: 1 }, ['distortion', 'bitcrush']],
    ['distortion dry', { 20: 2, 23: 0 }, []],
    ['modulation on', { 24: 1, 27: 64 }, ['chorus']],
    ['delay on', { 31: 10 }, ['delay']],
    ['reverb on', { 35: 127 }, ['reverb']],
    ['delay and reverb both on', { 31: 1, 35: 1 }, ['delay', 'reverb']],
  ])('%s', (_, patch, expected) => {
    expect(without(autoTags(quiet(patch)))).toEqual(expected);
  });

  it.each([
    ['LFO1 to osc A pitch', { 63: 20 }, ['LFO → pitch']],
    ['LFO2 to osc B pitch and LFO1 to osc A pitch: one tag', { 63: 20, 68: 5 }, ['LFO → pitch']],
    ['the mod ADSR off centre to the filter', { 78: 90 }, ['envelope → filter']],
    ['the mod ADSR fully negative to volume', { 54: 0 }, ['envelope → volume']],
    ['the envelope follower to osc B volume', { 61: 100 }, ['follower → volume']],
    ['a bipolar cell at its centre routes nothing', { 78: 63 }, []],
    ['the HARDSYNC column in hard-sync mode', { 2: 0, 71: 30 }, ['LFO → sync']],
    ['the HARDSYNC column outside hard-sync mode', { 2: 30, 71: 30 }, []],
    ['the MORPHING column in morph mode', { 2: 30, 76: 30 }, ['LFO → morph']],
  ])('routes: %s', (_, patch, expected) => {
    expect(without(autoTags(quiet(patch)))).toEqual(expected);
  });

  it.each([
    [1, 'tracker gtr fast'],
    [2, 'tracker mono bass'],
  ])('names tracker mode %i', (mode, tag) => {
    expect(autoTags(quiet({ 153: mode }))).toContain(tag);
  });

  it('leaves out what a value past its list cannot name', () => {
    expect(autoTags(quiet({ 153: 9, 2: 120, 4: 10, 20: 7, 23: 1 }))).toEqual(['distortion', 'black']);
  });

  it('puts the colour family last, from bytes 220 and 221', () => {
    expect(autoTags(quiet({ 220: 0x07, 221: 0xe0 })).at(-1)).toBe('green');
  });
});

describe('colour families', () => {
  it.each([
    [0x0000, 'black'],
    [0xffff, 'white'],
    [0x8410, 'grey'],
    [0xf800, 'red'],
    [0xfc00, 'orange'],
    [0xffe0, 'yellow'],
    [0x07e0, 'green'],
    [0x07ff, 'cyan'],
    [0x001f, 'blue'],
    [0x801f, 'purple'],
    [0xf81f, 'pink'],
    [0xf810, 'pink'],
    [0x2000, 'black'],
    [0x4000, 'red'],
  ])('RGB565 %i is %s', (colour, family) => {
    expect(colourFamily(colour)).toBe(family);
  });
});
