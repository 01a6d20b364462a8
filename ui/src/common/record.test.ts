import { describe, expect, it } from 'vitest';

import { hasFields, intListOf, isCountOrNull, isI8, isNumber, listOf, oneOf, recordOf, required } from './record';

const POINT = { x: isNumber, kind: oneOf('a', 'b') };

describe('the record checks', () => {
  it.each([
    { v: { x: 1, kind: 'a' }, ok: true },
    { v: { x: 1, kind: 'b', extra: null }, ok: true },
    { v: { x: Number.NaN, kind: 'a' }, ok: false },
    { v: { x: 1, kind: 'c' }, ok: false },
    { v: { kind: 'a' }, ok: false },
    { v: [1, 'a'], ok: false },
    { v: null, ok: false },
  ])('hasFields($v) is $ok', ({ v, ok }) => {
    expect(hasFields(v, POINT)).toBe(ok);
    expect(recordOf(v, 'point', POINT).ok).toBe(ok);
  });

  it('names the first field that fails, and the item of a list', () => {
    expect(recordOf({ x: 1, kind: 'c' }, 'point', POINT)).toEqual({ ok: false, reason: 'point has no valid kind' });
    expect(listOf([{ x: 1, kind: 'a' }, {}], 'point', (v, what) => recordOf(v, what, POINT))).toEqual({
      ok: false,
      reason: 'point 1 has no valid x',
    });
    expect(() => required(recordOf(3, 'point', POINT))).toThrow('point is not a record');
  });

  it.each([
    { check: isI8, v: -128, ok: true },
    { check: isI8, v: 128, ok: false },
    { check: isI8, v: 1.5, ok: false },
    { check: isCountOrNull, v: null, ok: true },
    { check: isCountOrNull, v: -1, ok: false },
    { check: intListOf(3, -1, 1), v: [-1, 0, 1], ok: true },
    { check: intListOf(3, -1, 1), v: [-1, 0], ok: false },
    { check: intListOf(3, -1, 1), v: [-1, 0, 2], ok: false },
  ])('$v checked is $ok', ({ check, v, ok }) => {
    expect(check(v)).toBe(ok);
  });
});
