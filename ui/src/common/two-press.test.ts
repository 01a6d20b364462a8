import { describe, expect, it } from 'vitest';

import { DISARMED, press, showsArmed, type TwoPress } from './two-press';

// Presses at the given times; for each, whether it acted and whether the confirm text shows right after.
function run(times: readonly number[]): [boolean, boolean][] {
  let s: TwoPress = DISARMED;
  return times.map((now) => {
    const r = press(s, now);
    s = r.state;
    return [r.act, showsArmed(s, now)];
  });
}

describe('two-press confirmation', () => {
  it.each([
    { name: 'second press within 4 s acts and disarms', times: [1000, 4999], want: [[false, true], [true, false]] },
    { name: 'second press at exactly 4 s still acts', times: [0, 4000], want: [[false, true], [true, false]] },
    { name: 'a press after 4 s arms again', times: [0, 4001, 5000], want: [[false, true], [false, true], [true, false]] },
    { name: 'a third press arms afresh', times: [0, 10, 20], want: [[false, true], [true, false], [false, true]] },
  ])('$name', ({ times, want }) => {
    expect(run(times)).toEqual(want);
  });

  it('shows the confirm text until 4.2 s after arming', () => {
    const armed = press(DISARMED, 1000).state;
    expect([1000, 5199, 5200].map((t) => showsArmed(armed, t))).toEqual([true, true, false]);
    expect(showsArmed(DISARMED, 0)).toBe(false);
  });
});
