import { describe, expect, it } from 'vitest';

import { counted, shownText } from './text';

describe('counts', () => {
  it.each([
    { key: 'lib.items', n: 1, text: '1 item' },
    { key: 'lib.items', n: 0, text: '0 items' },
    { key: 'lib.items', n: 2, text: '2 items' },
    { key: 'lib.slots', n: 1, text: '1 slot' },
    { key: 'lib.slots', n: 128, text: '128 slots' },
    { key: 'bak.verified', n: 1, text: '1 slot, verified' },
    { key: 'bak.verified', n: 5, text: '5 slots, verified' },
    { key: 'drop.choose.msg', n: 1, text: 'Import 1 WAV file as…' },
    { key: 'drop.choose.msg', n: 3, text: 'Import 3 WAV file(s) as…' },
    // A key without a singular form keeps its text for 1 as well.
    { key: 'restore.done_failed', n: 1, text: ', 1 failed' },
  ] as const)('$key for $n', ({ key, n, text }) => {
    expect(shownText(counted(key, n))).toBe(text);
  });

  it('keeps the other arguments beside the count', () => {
    expect(counted('lib.items', 1, { name: 'x' })).toEqual({ key: 'lib.items_one', args: { name: 'x', n: 1 } });
  });
});
