import { describe, expect, it } from 'vitest';

import { assignedRange, assignedValueText } from './assign-range';
import { paramIdToCode } from './controller-map';
import { assignmentFor, fieldMax, fieldOptions, rangeText, settingsField } from './settings-fields';

const field = (id: number) => {
  const f = settingsField(id);
  if (!f) throw new Error(`no settings field ${id}`);
  return f;
};

describe('settings fields', () => {
  it('registers the colour field under both of its bytes', () => {
    expect(settingsField(221)).toBe(settingsField(220));
    expect(field(220).kind).toBe('color');
  });

  it('offers the enumeration, plus the stored value when it is not among it', () => {
    const a4 = field(82);
    expect(fieldOptions(a4, 10).map((o) => o.text)).toHaveLength(21);
    expect(fieldOptions(a4, 10)[10]).toEqual({ value: 10, text: '440Hz' });
    expect(fieldOptions(a4, 30).at(-1)).toEqual({ value: 30, text: '30?' });
  });

  it('offers every assignment code, plus a stored code past the table as its usual text', () => {
    const enc1 = field(94);
    const options = fieldOptions(enc1, 0);
    expect(options).toHaveLength(87);
    expect(options[1]).toEqual({ value: 1, text: 'CC15 SENS' });
    expect(fieldOptions(enc1, 87).at(-1)).toEqual({ value: 87, text: '87?' });
  });

  it('reads a range field with its own rule and bounds', () => {
    const pb = field(138);
    expect([pb.min, fieldMax(pb), rangeText(pb, 12)]).toEqual([1, 12, '12st']);
    expect([fieldMax(field(83)), rangeText(field(83), 5)]).toEqual([127, '5']);
  });

  it('labels and ties the MIN and MAX fields of an assignment to its controller field', () => {
    const exp2 = assignmentFor(101);
    expect([exp2?.label, exp2?.min.id, exp2?.min.label, exp2?.max.id, exp2?.max.label]).toEqual([
      'EXP2', 102, 'EXP2 MIN', 103, 'EXP2 MAX',
    ]);
    expect([assignmentFor(97)?.min.id, assignmentFor(97)?.max.id, assignmentFor(99)]).toEqual([150, 151, undefined]);
  });
});

describe('assigned range', () => {
  it.each([
    { name: 'nothing assigned', code: 0, enabled: false, max: 127, v: 5, text: '5' },
    { name: 'the tracker octave', code: paramIdToCode(86) ?? -1, enabled: true, max: 4, v: 4, text: '+2 OCT' },
    { name: 'oscillator A pitch', code: paramIdToCode(3) ?? -1, enabled: true, max: 48, v: 0, text: '-24st' },
    { name: 'a matrix cell', code: paramIdToCode(62) ?? -1, enabled: true, max: 127, v: 127, text: '+64' },
    { name: 'a code past the table', code: 87, enabled: false, max: 127, v: 9, text: '9' },
  ])('follows $name', ({ code, enabled, max, v, text }) => {
    const range = assignedRange(code);
    expect([range.enabled, range.max, assignedValueText(range, v)]).toEqual([enabled, max, text]);
  });
});
