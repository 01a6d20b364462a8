import { describe, expect, it } from 'vitest';

import { shownText } from '../common/text';
import type { Image } from '../preset';
import {
  currentRound, keptSounds, narrowed, nextRound, roundText, startTrail, stepBack, stepForward, toggleKept, type Trail,
} from './breed';
import { changedIds, randomSound } from './test-sounds';
import { openParams, variableParam } from './variable-params';
import { changeCount, DEFAULT_VARY } from './vary';

const NONE = new Set<string>();

// A trail bred `rounds` times, each round keeping the variations `keep` names.
function bred(sound: Image, seed: number, rounds: number, keep: readonly number[], locked = NONE): Trail {
  let trail = startTrail(sound, seed, DEFAULT_VARY, locked);
  for (let r = 1; r < rounds; r++) {
    for (const i of keep) trail = toggleKept(trail, i);
    const next = nextRound(trail, currentRound(trail).sounds[0] as Image, seed + r, locked);
    if (next === null) throw new Error('nothing kept');
    trail = next;
  }
  return trail;
}

// How far a child is from its parent: each changed choice counts 1, each amount its step against its range.
function distance(parent: Image, child: Image): number {
  return changedIds(parent, child).reduce((sum, id) => {
    const p = variableParam(id);
    if (p === undefined) return sum + 1000; // not a sound control: must never happen
    return sum + (p.kind === 'choice' ? 1 : Math.abs((child[id] as number) - (parent[id] as number)) / p.max);
  }, 0);
}

describe('the trail', () => {
  it('starts with round 1, nothing kept, and breeds nothing until something is', () => {
    const trail = startTrail(randomSound(1), 0x4fa1, DEFAULT_VARY, NONE);
    const r = currentRound(trail);
    expect(r).toMatchObject({ number: 1, seed: 0x4fa1, kept: [false, false, false, false] });
    expect(r.base).toEqual(randomSound(1));
    expect(nextRound(trail, r.base, 1, NONE)).toBeNull();
    expect(shownText(roundText(r))).toBe('round 1 · seed 4fa1');
  });

  it('marks kept sounds in a copy and leaves the old trail as it was', () => {
    const trail = startTrail(randomSound(2), 2, DEFAULT_VARY, NONE);
    const marked = toggleKept(toggleKept(trail, 1), 3);
    expect(currentRound(marked).kept).toEqual([false, true, false, true]);
    expect(currentRound(trail).kept).toEqual([false, false, false, false]);
    expect(keptSounds(currentRound(marked))).toEqual([currentRound(trail).sounds[1], currentRound(trail).sounds[3]]);
    expect(currentRound(toggleKept(marked, 1)).kept).toEqual([false, false, false, true]);
    expect(toggleKept(trail, 4)).toBe(trail);
  });

  it('steps back and forward, and a round made from an earlier one drops the later ones', () => {
    const trail = bred(randomSound(3), 3, 3, [0]);
    expect(trail.rounds.map((r) => r.number)).toEqual([1, 2, 3]);
    const back = stepBack(stepBack(trail));
    expect(currentRound(back).number).toBe(1);
    expect(stepBack(back)).toBe(back);
    expect(currentRound(stepForward(back)).number).toBe(2);
    expect(stepForward(trail)).toBe(trail);
    const branched = nextRound(toggleKept(back, 2), randomSound(3), 99, NONE) as Trail;
    expect(branched.rounds.map((r) => r.number)).toEqual([1, 2]);
    expect(currentRound(branched)).toMatchObject({ number: 2, seed: 99 });
    expect(shownText(roundText(currentRound(branched)))).toBe('round 2 · seed 0063');
  });

  it('gives the same rounds for the same sound, seeds and kept marks', () => {
    expect(bred(randomSound(4), 4, 4, [1, 2])).toEqual(bred(randomSound(4), 4, 4, [1, 2]));
  });
});

describe('breeding', () => {
  it('from one kept parent changes less each round', () => {
    const rounds = 6;
    const total = Array<number>(rounds).fill(0);
    for (let seed = 0; seed < 120; seed++) {
      const trail = bred(randomSound(seed), seed, rounds, [0]);
      trail.rounds.forEach((r, i) => {
        const parent = i === 0 ? r.base : (trail.rounds[i - 1]?.sounds[0] as Image);
        total[i] = (total[i] ?? 0) + r.sounds.reduce((sum, child) => sum + distance(parent, child), 0);
      });
    }
    for (let i = 1; i < rounds; i++) expect(total[i]).toBeLessThan(total[i - 1] as number);
  });

  it('mixes two kept parents: outside the round\'s own changes each byte is one of theirs', () => {
    for (let seed = 0; seed < 60; seed++) {
      const trail = bred(randomSound(seed), seed, 2, [0, 3]);
      const [a, b] = [trail.rounds[0]?.sounds[0], trail.rounds[0]?.sounds[3]] as [Image, Image];
      const settings = narrowed(DEFAULT_VARY, 2);
      currentRound(trail).sounds.forEach((child, i) => {
        const first = i % 2 === 0 ? a : b;
        const foreign = child.flatMap((v, id) => (v === a[id] || v === b[id] ? [] : [id]));
        expect(foreign.length).toBeLessThanOrEqual(changeCount(openParams(first, NONE).length, settings.share));
        // Locked, hidden and other bytes come whole from the child's first parent.
        const open = new Set(openParams(first, NONE).map((p) => p.id));
        for (let id = 0; id < 256; id++) if (!open.has(id)) expect(child[id]).toBe(first[id]);
      });
    }
  });

  it('never changes a locked card, the name, the colour or the scope mode over several rounds', () => {
    const locked = new Set(['OSC A']);
    const oscA = [2, 3, 4, 5, 6, 7];
    for (let seed = 0; seed < 40; seed++) {
      const sound = randomSound(seed);
      const trail = bred(sound, seed, 4, [0, 1], locked);
      for (const r of trail.rounds) {
        for (const v of r.sounds) {
          expect(oscA.map((id) => v[id])).toEqual(oscA.map((id) => sound[id]));
          expect(v.slice(180, 223)).toEqual(sound.slice(180, 223));
        }
      }
    }
  });

  it('narrows the share and strength each round', () => {
    expect(narrowed(DEFAULT_VARY, 1)).toEqual(DEFAULT_VARY);
    const third = narrowed({ share: 0.5, strength: 1 }, 3);
    expect(third.share).toBeCloseTo(0.18);
    expect(third.strength).toBeCloseTo(0.36);
  });
});
