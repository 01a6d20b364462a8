import { expect, it } from 'vitest';

import { logLine } from './log-line';

it.each([
  { at: new Date(2025, 0, 31, 9, 5, 7, 42), text: 'connected', line: '09:05:07.042  connected' },
  { at: new Date(2025, 0, 31, 23, 59, 59, 999), text: '', line: '23:59:59.999  ' },
])('writes the local time before "$text"', ({ at, text, line }) => {
  expect(logLine(at, text)).toBe(line);
});
