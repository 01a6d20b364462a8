import { describe, expect, it } from 'vitest';

import * as R from './value-rules';

describe('value rules', () => {
  it.each([
    { rule: 'percent', f: R.percent, cases: [[0, '0%'], [64, '50%'], [127, '100%']] },
    { rule: 'semitones', f: R.semitones, cases: [[0, '-24st'], [24, '0st'], [48, '+24st']] },
    { rule: 'cents', f: R.cents, cases: [[0, '-50ct'], [50, '0ct'], [100, '+50ct']] },
    { rule: 'offset', f: R.offset, cases: [[0, '-63'], [63, '0'], [127, '+64']] },
    // Below the centre a step is 1/63, from it on 1/64; 12.5 rounds up.
    { rule: 'offset percent', f: R.offsetPercent, cases: [[0, '-100%'], [31, '-51%'], [63, '0%'], [71, '+13%'], [127, '+100%']] },
    { rule: 'attack and decay time', f: R.envelopeTime(3), cases: [[0, '0ms'], [1, '2ms'], [64, '364ms'], [100, '1.25s'], [127, '3.00s']] },
    { rule: 'release time', f: R.envelopeTime(2), cases: [[64, '243ms'], [100, '833ms'], [110, '1.16s'], [127, '2.00s']] },
    // Three decimals below 1 Hz, two below 10 Hz, one above.
    { rule: 'LFO rate', f: R.lfoRate, cases: [[0, '0.020Hz'], [37, '0.964Hz'], [38, '1.01Hz'], [112, '9.93Hz'], [113, '10.2Hz'], [127, '15.0Hz']] },
    { rule: 'LFO tempo', f: R.lfoTempo, cases: [[0, '♩=1.20'], [36, '♩=55.1'], [64, '♩=158'], [127, '♩=900']] },
    { rule: 'sync ratio', f: R.syncRatio, cases: [[0, 'x1.00'], [127, 'x4.00']] },
    { rule: 'morph frame', f: R.morphFrame, cases: [[0, '1.0'], [127, '64.0']] },
    { rule: 'resonance', f: R.resonance, cases: [[0, '1.0'], [64, '1.7'], [127, '10.0']] },
    { rule: 'drive', f: R.drive, cases: [[0, 'x1.0'], [127, 'x10.0']] },
    { rule: 'delay time', f: R.delayTime, cases: [[0, '10ms'], [127, '1000ms']] },
    { rule: 'delay mod rate', f: R.delayModRate, cases: [[0, '0.20Hz'], [127, '20.00Hz']] },
    { rule: 'env sensitivity', f: R.envSensitivity, cases: [[0, '0.10'], [127, '1.00']] },
    { rule: 'MIDI sensitivity', f: R.midiSensitivity, cases: [[0, '0.01'], [127, '1.00']] },
    { rule: 'env attack', f: R.envAttack, cases: [[0, '0.1ms'], [127, '100.0ms']] },
    { rule: 'env release', f: R.envRelease, cases: [[0, '10ms'], [127, '1000ms']] },
    { rule: 'semitone range', f: R.semitoneRange, cases: [[12, '12st']] },
  ] as const)('$rule', ({ f, cases }) => {
    expect(cases.map(([v]) => f(v))).toEqual(cases.map(([, text]) => text));
  });
});
