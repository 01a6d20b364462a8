import { expect, it } from 'vitest';

import { rateDivFrom } from './rate-div';

it.each([
  ['0', 0],
  ['4', 4],
  [' 255 ', 255],
  ['256', 0],
  ['', 0],
  ['-1', 0],
  ['2.5', 0],
  ['1e2', 0],
])('"%s" gives %i', (text, div) => {
  expect(rateDivFrom(text)).toBe(div);
});
