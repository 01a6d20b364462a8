import { describe, expect, it } from 'vitest';

import { CYCLES_PER_STEP, sampleSignal, SWEEP_RATE, tableSweep } from './table-sweep';
import { parseWavePreview, wavePicture, type WavePreview } from './wave-preview';

const table = (value: (i: number) => number = () => 0): number[] => Array.from({ length: 8192 }, (_, i) => value(i));

describe('wave previews from the core', () => {
  it.each([
    { name: 'a table', v: { kind: 'table', note: 'n', f0: null, rate: null, samples: table() }, ok: true },
    { name: 'a sample', v: { kind: 'sample', note: 'n', f0: 440, rate: 24000, samples: [0, 1, -32768, 32767] }, ok: true },
    { name: 'a table of the wrong length', v: { kind: 'table', note: 'n', f0: null, rate: null, samples: [1] }, ok: false },
    { name: 'a table with a rate', v: { kind: 'table', note: 'n', f0: null, rate: 48000, samples: table() }, ok: false },
    { name: 'a sample without a rate', v: { kind: 'sample', note: 'n', f0: null, rate: null, samples: [1] }, ok: false },
    { name: 'an empty sample', v: { kind: 'sample', note: 'n', f0: null, rate: 24000, samples: [] }, ok: false },
    { name: 'values past 16 bits', v: { kind: 'sample', note: 'n', f0: null, rate: 24000, samples: [32768] }, ok: false },
    { name: 'fractions', v: { kind: 'sample', note: 'n', f0: null, rate: 24000, samples: [0.5] }, ok: false },
    { name: 'a sample longer than a slot', v: { kind: 'sample', note: 'n', f0: null, rate: 24000, samples: new Array(172033).fill(0) }, ok: false },
    { name: 'another kind', v: { kind: 'preset', note: 'n', f0: null, rate: null, samples: table() }, ok: false },
    { name: 'no record', v: [1, 2], ok: false },
  ])('$name', ({ v, ok }) => {
    expect(parseWavePreview(v).ok).toBe(ok);
  });

  it('draws a table as morph frames and a sample as its peaks', () => {
    const parsed = parseWavePreview({ kind: 'table', note: '', f0: null, rate: null, samples: table((i) => (i < 128 ? 32767 : -32767)) });
    if (!parsed.ok) throw new Error(parsed.reason);
    const picture = wavePicture(parsed.value);
    expect(picture.kind === 'table' && [picture.frames[0], picture.frames[128], picture.frames.length]).toEqual([127, -127, 8192]);

    const sample: WavePreview = { kind: 'sample', note: '', f0: null, rate: 24000, samples: Int16Array.from([32767, -32768, 0, 0]) };
    const peaks = wavePicture(sample);
    expect(peaks.kind === 'sample' && [peaks.length, peaks.overview.upper[0], peaks.overview.lower[32]]).toEqual([4, 71, -73]);
  });
});

describe('hearing a preview', () => {
  it('sweeps a table through its frames and back, one cycle after another', () => {
    // Frame k holds the value 100 k everywhere.
    const sweep = tableSweep(table((i) => 100 * Math.floor(i / 128)));
    const cycle = (n: number): number => Math.round((sweep[n * 128] ?? NaN) * 32768 * 100) / 100;
    expect(sweep.length).toBe(126 * CYCLES_PER_STEP * 128);
    expect([cycle(0), cycle(3), cycle(CYCLES_PER_STEP)]).toEqual([0, 50, 100]);
    // Turning at the last frame, and ending just short of the first, where the loop starts again.
    expect(cycle(63 * CYCLES_PER_STEP)).toBe(6300);
    expect(cycle(126 * CYCLES_PER_STEP - 1)).toBe(16.67);
    expect(SWEEP_RATE).toBe(14080);
  });

  it('plays a sample at full scale', () => {
    expect(Array.from(sampleSignal([16384, -32768]))).toEqual([0.5, -1]);
  });
});
