import { describe, expect, it } from 'vitest';

import { type ParamDef, encoderColor, paramMax, tooltipExtras, valueText } from './param-def';
import { soundParam } from './param-index';

const param = (id: number): ParamDef => {
  const def = soundParam(id);
  if (!def) throw new Error(`no parameter ${id}`);
  return def;
};

describe('value text and tooltip extras', () => {
  it.each([
    { name: 'ADSR MIX at its centre', id: 19, v: 63, text: '0', extras: ['0%'] },
    { name: 'ADSR MIX at 0', id: 19, v: 0, text: '-63', extras: ['-100%'] },
    { name: 'ADSR MIX at 127', id: 19, v: 127, text: '+64', extras: ['+100%'] },
    { name: 'a plain amount', id: 17, v: 127, text: '127', extras: ['100%'] },
    { name: 'LFO1 rate, number then tempo', id: 39, v: 0, text: '0.020Hz', extras: ['0', '♩=1.20'] },
    { name: 'the AMP release', id: 45, v: 127, text: '2.00s', extras: ['127'] },
    { name: 'an enumeration', id: 16, v: 10, text: 'FRMT HIGH', extras: [] },
    { name: 'an enumeration value past its list', id: 16, v: 11, text: '11', extras: [] },
    { name: 'a matrix ENV cell', id: 81, v: 0, text: '-63', extras: ['-100%'] },
    { name: 'a matrix LFO cell', id: 79, v: 127, text: '127', extras: ['100%'] },
    { name: 'the last wave of oscillator A', id: 2, v: 99, text: '100.USER SMP 10', extras: [] },
    // The wave rule wins over the plain number of an unknown enumeration value.
    { name: 'a stored wave past the list', id: 2, v: 100, text: '101', extras: [] },
    { name: 'oscillator B with a wave it does not offer', id: 9, v: 25, text: '26.BEAT SAW', extras: [] },
  ])('$name', ({ id, v, text, extras }) => {
    expect(valueText(param(id), v)).toBe(text);
    expect(tooltipExtras(param(id), v)).toEqual(extras);
  });
});

describe('ranges and colours', () => {
  it.each([
    { id: 2, max: 99 },
    { id: 9, max: 19 },
    { id: 3, max: 48 },
    { id: 15, max: 100 },
    { id: 153, max: 2 },
    { id: 38, max: 6 },
    { id: 35, max: 127 },
  ])('parameter $id goes up to $max', ({ id, max }) => {
    expect(paramMax(param(id))).toBe(max);
  });

  it('colours a control by its encoder, grey without one', () => {
    expect([0, 1, 2, 3, undefined].map((enc) => encoderColor(enc as 0 | undefined))).toEqual([
      '#c4685c', '#c2a24b', '#5fa96c', '#5f8cc7', '#8b8b96',
    ]);
    expect(encoderColor(param(152).enc)).toBe('#8b8b96');
    // Each matrix source row has its own colour.
    expect([54, 55, 56, 57].map((id) => param(id).enc)).toEqual([0, 1, 2, 3]);
  });
});
