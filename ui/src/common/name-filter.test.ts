import { describe, expect, it } from 'vitest';

import { filterNameInput } from './name-filter';

describe('filterNameInput', () => {
  it.each([
    { name: 'lower case raised', value: 'lead 2', caret: 6, out: 'LEAD 2', at: 6 },
    { name: 'the allowed marks kept', value: 'a_b-c!d?', caret: 8, out: 'A_B-C!D?', at: 8 },
    { name: 'accents and other marks dropped', value: 'Café.Été#1', caret: 10, out: 'CAFT1', at: 5 },
    { name: 'the caret after the kept characters before it', value: 'ab<i>cd', caret: 5, out: 'ABICD', at: 3 },
    { name: 'a capital sharp s is no ASCII letter', value: 'ßx', caret: 2, out: 'X', at: 1 },
    { name: 'tabs and new lines dropped', value: 'a\tb\nc', caret: 5, out: 'ABC', at: 3 },
  ])('$name', ({ value, caret, out, at }) => {
    expect(filterNameInput(value, caret)).toEqual({ value: out, caret: at });
  });

  it('leaves at most 40 allowed characters of a 60-character paste with accents and markup', () => {
    const paste = '<b>é</b>' + 'abcdéfghij'.repeat(5) + '"&';
    expect(Array.from(paste)).toHaveLength(60);
    const { value, caret } = filterNameInput(paste, paste.length);
    expect(value).toBe('BB' + 'ABCDFGHIJ'.repeat(5).slice(0, 38));
    expect(value).toMatch(/^[A-Z0-9 _\-!?]{40}$/);
    expect(caret).toBe(40);
  });
});
