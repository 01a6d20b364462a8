import { describe, expect, it } from 'vitest';

import { learnOutcome } from './learn-outcome';

describe('Learn', () => {
  it.each([
    { name: 'a knob with a controller number', id: 17, outcome: { kind: 'assign', code: 16, label: 'FREQ' } },
    { name: 'a matrix cell (CC 97)', id: 81, outcome: { kind: 'assign', code: 82, label: 'ENV → FILTER FREQ' } },
    { name: 'the tracker window, which no controller reaches', id: 153, outcome: { kind: 'no-cc', label: 'MODE' } },
    { name: 'a UTIL field, named by its field', id: 83, outcome: { kind: 'no-cc', label: 'JITTER' } },
    { name: 'an id the map does not know', id: 250, outcome: { kind: 'no-cc', label: '#250' } },
  ])('$name', ({ id, outcome }) => {
    expect(learnOutcome(id)).toEqual(outcome);
  });
});
