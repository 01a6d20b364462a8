import { describe, expect, it } from 'vitest';

import { createVizFrameRecord, readVizFrame } from './viz-frame-reader';

const frame = (over: Record<string, unknown> = {}): Record<string, unknown> => ({
  viz_type: 3,
  engage_level: 200,
  color: 0xf800,
  rms: 90,
  state: 0x81,
  samples: Array.from({ length: 128 }, (_, i) => i - 64),
  ...over,
});

describe('readVizFrame', () => {
  it('reads a whole frame', () => {
    const out = createVizFrameRecord();
    expect(readVizFrame(frame(), out)).toBe(true);
    expect({ ...out, samples: [out.samples[0], out.samples[127]] }).toEqual({
      viz_type: 3,
      engage_level: 200,
      color: 0xf800,
      rms: 90,
      state: 0x81,
      samples: [-64, 63],
    });
  });

  it('counts missing samples as 0 and keeps values in the signed byte range', () => {
    const out = createVizFrameRecord();
    out.samples.fill(9);
    expect(readVizFrame(frame({ samples: [200, -300, 'x', 1.7] }), out)).toBe(true);
    expect([...out.samples.slice(0, 5)]).toEqual([127, -128, 0, 1, 0]);
    expect(out.samples.every((v, i) => i < 4 || v === 0)).toBe(true);
  });

  it.each([
    ['nothing', null],
    ['a number', 7],
    ['a frame without samples', frame({ samples: undefined })],
    ['samples that are not a list', frame({ samples: 'abc' })],
    ['a colour past 16 bits', frame({ color: 0x10000 })],
    ['a negative level', frame({ engage_level: -1 })],
    ['a style as text', frame({ viz_type: '3' })],
    ['a missing state', frame({ state: undefined })],
  ])('refuses %s and leaves the record alone', (_, payload) => {
    const out = createVizFrameRecord();
    readVizFrame(frame(), out);
    const before = JSON.stringify({ ...out, samples: [...out.samples] });
    expect(readVizFrame(payload, out)).toBe(false);
    expect(JSON.stringify({ ...out, samples: [...out.samples] })).toBe(before);
  });
});
