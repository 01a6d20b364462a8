import { describe, expect, it } from 'vitest';

import { seededRng } from './prng';
import { changedIds, randomSound } from './test-sounds';
import { LOCKABLE_CARDS, openParams, type VariableParam, variableParam } from './variable-params';
import { changeCount, DEFAULT_VARY, movedValue, settingsFromSliders, varySound, VARIATION_COUNT } from './vary';

const SEEDS = Array.from({ length: 150 }, (_, i) => i * 437 + 11);

describe('a round of variations', () => {
  it.each([
    { name: 'the default', settings: DEFAULT_VARY, locked: [] },
    { name: 'the smallest share and strength', settings: { share: 0.05, strength: 0.01 }, locked: [] },
    { name: 'everything at full strength', settings: { share: 1, strength: 1 }, locked: [] },
    { name: 'OSC A locked', settings: DEFAULT_VARY, locked: ['OSC A'] },
    { name: 'three cards locked', settings: { share: 0.5, strength: 0.5 }, locked: ['OSC A', 'FILTER', 'MOD MATRIX'] },
  ])('stays in range and steps and changes only open parameters, by the share: $name', ({ settings, locked }) => {
    const locks = new Set(locked);
    for (const seed of SEEDS) {
      const sound = randomSound(seed);
      const open = openParams(sound, locks);
      const openIds = new Set(open.map((p) => p.id));
      const variations = varySound(sound, seed, settings, locks);
      expect(variations).toHaveLength(VARIATION_COUNT);
      for (const v of variations) {
        expect(v).toHaveLength(256);
        const changed = changedIds(sound, v);
        expect(changed.length).toBe(changeCount(open.length, settings.share));
        for (const id of changed) {
          expect(openIds.has(id)).toBe(true);
          const p = variableParam(id) as VariableParam;
          const value = v[id] as number;
          expect(Number.isInteger(value) && value >= 0 && value <= p.max).toBe(true);
          if (p.kind !== 'choice') {
            const span = Math.max(1, Math.round(settings.strength * p.max));
            expect(Math.abs(value - (sound[id] as number))).toBeLessThanOrEqual(span);
          }
        }
      }
    }
  });

  it('never touches the name, the colour or the scope mode, and gives the same four for the same seed', () => {
    for (const seed of SEEDS) {
      const sound = randomSound(seed);
      const settings = { share: 1, strength: 1 };
      const variations = varySound(sound, seed, settings, new Set());
      for (const v of variations) expect(v.slice(180, 223)).toEqual(sound.slice(180, 223));
      expect(varySound(sound, seed, settings, new Set())).toEqual(variations);
      expect(varySound(sound, seed + 1, settings, new Set())).not.toEqual(variations);
    }
  });

  it('leaves the sound it was given as it was', () => {
    const sound = randomSound(5);
    const copy = [...sound];
    varySound(sound, 5, DEFAULT_VARY, new Set());
    expect(sound).toEqual(copy);
  });

  it('changes nothing when every card is locked', () => {
    const sound = randomSound(9);
    for (const v of varySound(sound, 9, DEFAULT_VARY, new Set(LOCKABLE_CARDS))) expect(v).toEqual(sound);
  });

  it('reaches waves all over oscillator A and only the first 20 on oscillator B', () => {
    const waves = { a: new Set<number>(), b: new Set<number>() };
    for (const seed of SEEDS) {
      for (const v of varySound(randomSound(seed), seed, { share: 1, strength: 1 }, new Set())) {
        waves.a.add(v[2] as number);
        waves.b.add(v[9] as number);
      }
    }
    expect(Math.max(...waves.a)).toBe(99);
    expect(waves.a.size).toBeGreaterThan(90);
    expect([...waves.b].sort((x, y) => x - y)).toEqual(Array.from({ length: 20 }, (_, i) => i));
  });
});

describe('one parameter moved', () => {
  const rng = seededRng(1);
  const p = (kind: VariableParam['kind'], max: number): VariableParam => ({ id: 0, card: 'X', kind, max });

  it.each([
    { name: 'a switch flips', param: p('choice', 1), value: 0, strength: 0.01, within: [1, 1] },
    { name: 'a choice past its list comes back inside', param: p('choice', 4), value: 200, strength: 1, within: [0, 4] },
    { name: 'an amount at the top goes down', param: p('continuous', 127), value: 127, strength: 0.01, within: [125, 126] },
    { name: 'an amount at 0 goes up', param: p('continuous', 127), value: 0, strength: 0.01, within: [1, 2] },
    { name: 'an amount past its range comes back inside', param: p('continuous', 127), value: 250, strength: 0.1, within: [127, 127] },
    { name: 'full strength stays in range', param: p('centred', 48), value: 24, strength: 1, within: [0, 48] },
  ])('$name', ({ param, value, strength, within }) => {
    for (let i = 0; i < 200; i++) {
      const moved = movedValue(param, value, strength, rng);
      expect(moved).not.toBe(value);
      expect(moved).toBeGreaterThanOrEqual(within[0] as number);
      expect(moved).toBeLessThanOrEqual(within[1] as number);
    }
  });
});

describe('the panel sliders', () => {
  it.each([
    { share: 20, strength: 25, settings: { share: 0.2, strength: 0.25 } },
    { share: 1, strength: 0, settings: { share: 0.05, strength: 0.01 } },
    { share: 140, strength: 300, settings: { share: 1, strength: 1 } },
    { share: NaN, strength: 50.4, settings: { share: 0.2, strength: 0.5 } },
  ])('$share % and $strength % give $settings', ({ share, strength, settings }) => {
    expect(settingsFromSliders(share, strength)).toEqual(settings);
  });

  it.each([
    { n: 0, share: 0.2, count: 0 },
    { n: 3, share: 0.05, count: 1 },
    { n: 80, share: 0.2, count: 16 },
    { n: 80, share: 1, count: 80 },
  ])('a share of $share of $n changes $count', ({ n, share, count }) => {
    expect(changeCount(n, share)).toBe(count);
  });
});
