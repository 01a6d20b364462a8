import { describe, expect, it } from 'vitest';

import type { ParamDef } from '../params/param-def';
import { soundParam } from '../params/param-index';
import { FLOW_CARDS, MOD_CARDS } from '../params/sound-cards';
import { cardRows, controlKind } from './card-layout';
import { cellTooltip } from './cell-tooltip';
import { boxText, knobStyle, knobSweep, valueAngle, valueArc } from './knob-geometry';
import { centerValue, dragValue, keyValue, wheelValue } from './knob-input';

const param = (id: number): ParamDef => {
  const def = soundParam(id);
  if (!def) throw new Error(`no parameter ${id}`);
  return def;
};
const AMOUNT = param(17);
const PITCH = param(3);

describe('knob input', () => {
  it.each([
    { name: 'up by half the travel', def: AMOUNT, start: 0, dy: 80, fine: false, value: 64 },
    { name: 'fine, by a fifth', def: AMOUNT, start: 0, dy: 80, fine: true, value: 13 },
    { name: 'down past the bottom', def: AMOUNT, start: 10, dy: -100, fine: false, value: 0 },
    { name: 'up past the top', def: PITCH, start: 40, dy: 100, fine: false, value: 48 },
  ])('drag $name', ({ def, start, dy, fine, value }) => {
    expect(dragValue(def, start, 500, 500 - dy, fine)).toBe(value);
  });

  it('steps the wheel every 12 units and carries the rest', () => {
    let r = wheelValue(AMOUNT, 50, 0, -10, false);
    expect(r).toEqual({ value: 50, carry: 10 });
    r = wheelValue(AMOUNT, r.value, r.carry, -30, false);
    expect(r).toEqual({ value: 53, carry: 4 });
    expect(wheelValue(AMOUNT, 0, 0, 50, false)).toEqual({ value: 0, carry: -2 });
    expect(wheelValue(AMOUNT, 50, 0, -60, true)).toEqual({ value: 51, carry: 0 });
  });

  it('centres a bipolar knob on double-click, and only those', () => {
    expect([centerValue(PITCH), centerValue(param(19)), centerValue(AMOUNT)]).toEqual([24, 63, null]);
  });

  it.each([
    { key: 'ArrowUp', from: 127, value: 127 },
    { key: 'ArrowLeft', from: 5, value: 4 },
    { key: 'PageUp', from: 100, value: 113 },
    { key: 'PageDown', from: 5, value: 0 },
    { key: 'Home', from: 70, value: 0 },
    { key: 'End', from: 70, value: 127 },
    { key: 'Enter', from: 70, value: null },
  ])('key $key from $from', ({ key, from, value }) => {
    expect(keyValue(AMOUNT, from, key)).toBe(value);
  });

  it('pages a short range by one', () => {
    expect(keyValue(param(90), 0, 'PageUp')).toBe(1);
  });
});

describe('knob geometry', () => {
  it.each([
    { name: 'a wave list', id: 2, style: 'box' },
    { name: 'play modes', id: 7, style: 'dots' },
    { name: 'an amount', id: 17, style: 'arc' },
  ])('draws $name as a $style', ({ id, style }) => {
    expect(knobStyle(param(id))).toBe(style);
  });

  it.each([
    { name: 'three items', id: 20, span: (2 * Math.PI) / 3 },
    { name: 'five items', id: 86, span: Math.PI },
    { name: 'eight items', id: 129, span: 1.5 * Math.PI },
    { name: 'no items', id: 17, span: 1.5 * Math.PI },
  ])('sweeps $name over its span, centred on the top', ({ id, span }) => {
    const s = knobSweep(param(id));
    expect(s.end - s.start).toBeCloseTo(span);
    expect((s.start + s.end) / 2).toBeCloseTo(1.5 * Math.PI);
  });

  it('draws the arc of a bipolar knob from its centre', () => {
    expect(valueAngle(PITCH, 24)).toBeCloseTo(1.5 * Math.PI);
    const arc = valueArc(PITCH, 0);
    expect([arc.start, arc.end]).toEqual([0.75 * Math.PI, valueAngle(PITCH, 24)]);
    expect(valueArc(AMOUNT, 127)).toEqual({ start: 0.75 * Math.PI, end: 2.25 * Math.PI });
  });

  it('boxes a wave with its number, a stored wave past the list with its plain value', () => {
    expect([boxText(param(2), 80), boxText(param(2), 100)]).toEqual(['81', '100']);
  });
});

describe('cards', () => {
  it.each([
    { title: 'FILTER', rows: [4, 4] },
    { title: 'DELAY', rows: [8] },
    { title: 'OSC A', rows: [6] },
    { title: 'LFO1', rows: [5] },
  ])('lays out $title in rows of $rows', ({ title, rows }) => {
    const card = [...FLOW_CARDS, ...MOD_CARDS].find((c) => c.title === title);
    expect(card && cardRows(card).map((r) => r.length)).toEqual(rows);
  });

  it('makes two-item enumerations pills, except in the matrix', () => {
    expect([controlKind(param(128), false), controlKind(param(90), false), controlKind(param(16), false)]).toEqual(['pill', 'pill', 'knob']);
    expect(controlKind(param(128), true)).toBe('knob');
  });

  it('gives a control its tooltip pieces', () => {
    expect(cellTooltip(param(39), 0, 'knob')).toEqual({
      titleKey: 'edit.knob.title', label: 'RATE', centerSuffix: false, value: '0.020Hz', extras: ' (0 ♩=1.20)',
    });
    expect(cellTooltip(param(30), 127, 'knob')).toMatchObject({ label: 'FEEDBACK', extras: ' (100%)' });
    expect(cellTooltip(param(19), 63, 'knob')).toMatchObject({ centerSuffix: true, value: '0', extras: ' (0%)' });
    expect(cellTooltip(param(122), 1, 'pill')).toMatchObject({ titleKey: 'edit.pill.title', value: 'ON', extras: '' });
  });
});
