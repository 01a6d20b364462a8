import { describe, expect, it } from 'vitest';

import { slotBadges } from './slot-row';

describe('slot badges', () => {
  // Bank A: C 5, L 7, R 9; bank B: C 7, L 1, R 2; bank C: C 3, L 4, R 7.
  const table = { current_bank: 0, assigns: [5, 7, 9, 7, 1, 2, 3, 4, 7] };

  it.each([
    { slot: 7, current: 7, want: ['badge.editing', 'BANK A-L', 'BANK B-C', 'BANK C-R'] },
    { slot: 5, current: null, want: ['BANK A-C'] },
    { slot: 100, current: 7, want: [] },
  ])('slot $slot with current slot $current', ({ slot, current, want }) => {
    const texts = slotBadges(slot, current, table).map((b) => (typeof b.text === 'string' ? b.text : b.text.key));
    expect(texts).toEqual(want);
  });

  it('names the bank and the switch in words in the tooltip', () => {
    expect(slotBadges(2, null, table).map((b) => b.title)).toEqual([
      { key: 'badge.bank.title', args: { bank: 'B', fs: 'RIGHT' } },
    ]);
    expect(slotBadges(5, 5, null)).toEqual([{ text: { key: 'badge.editing' }, title: null }]);
  });
});
