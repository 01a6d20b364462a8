import { describe, expect, it } from 'vitest';

import { busyProgress, isPhase } from './busy-progress';

describe('busyProgress', () => {
  it.each([
    { phase: 'write', done: 0, total: 2048, percent: 0, line: 'writing 0% (0/2 KB)' },
    { phase: 'write', done: 1535, total: 3072, percent: 49, line: 'writing 49% (1/3 KB)' },
    { phase: 'write', done: 1536, total: 3072, percent: 50, line: 'writing 50% (2/3 KB)' },
    { phase: 'verify', done: 99_999, total: 100_000, percent: 99, line: 'verifying 99% (98/98 KB)' },
    { phase: 'update', done: 524_288, total: 1_048_576, percent: 50, line: 'downloading 50% (512/1024 KB)' },
    { phase: 'upload', done: 40 * 1024 * 1024, total: 80 * 1024 * 1024, percent: 50, line: 'uploading 50% (40960/81920 KB)' },
  ] as const)('$phase $done/$total reads "$line"', ({ phase, done, total, percent, line }) => {
    expect(busyProgress(phase, done, total)).toEqual({ percent, line });
  });

  it.each([0, -1, Number.NaN])('ignores a total of %s', (total) => {
    expect(busyProgress('write', 10, total)).toBeNull();
  });

  // The phase comes from events: only the four known ones enter (a label passed as the phase once read as
  // "verifying").
  it.each([
    { v: 'upload', phase: true },
    { v: 'verify', phase: true },
    { v: 'uploading', phase: false },
    { v: 'toString', phase: false },
    { v: 3, phase: false },
  ])('$v is a phase: $phase', ({ v, phase }) => {
    expect(isPhase(v)).toBe(phase);
  });
});
