// Breeding: each "Next round" makes four new sounds around the kept ones. A child starts from one kept parent,
// takes each open parameter from a randomly chosen kept parent, then is mutated with a share and strength that
// shrink every round, so the search closes in on what the player keeps choosing. The rounds form a trail, a plain
// record that every function here copies rather than changes.

import { keyed, type UiText } from '../common/text';
import type { Image } from '../preset';
import { seededRng, seedText } from './prng';
import { VARIATION_COUNT, type VarySettings, mutate, varySound } from './vary';
import { openParams } from './variable-params';

// Each round after the first keeps this part of the previous round's share and strength.
export const NARROWING = 0.6;

export interface Round {
  // From 1.
  readonly number: number;
  readonly seed: number;
  // The sound that was playing when the round was made: where "Back" returns to.
  readonly base: Image;
  readonly sounds: readonly Image[];
  readonly kept: readonly boolean[];
}

export interface Trail {
  // As the sliders stood when the trail began; later rounds narrow them.
  readonly settings: VarySettings;
  readonly rounds: readonly Round[];
  // The round shown: stepping back moves this, and a new round drops those after it.
  readonly at: number;
}

export function narrowed(settings: VarySettings, roundNumber: number): VarySettings {
  const f = NARROWING ** (roundNumber - 1);
  return { share: settings.share * f, strength: settings.strength * f };
}

const round = (number: number, seed: number, base: Image, sounds: readonly Image[]): Round => ({
  number,
  seed,
  base: [...base],
  sounds,
  kept: sounds.map(() => false),
});

// Round 1: four variations of the sound.
export function startTrail(sound: Image, seed: number, settings: VarySettings, locked: ReadonlySet<string>): Trail {
  return { settings, rounds: [round(1, seed, sound, varySound(sound, seed, settings, locked))], at: 0 };
}

export function currentRound(trail: Trail): Round {
  return trail.rounds[trail.at] as Round;
}

export function toggleKept(trail: Trail, index: number): Trail {
  const r = currentRound(trail);
  if (index < 0 || index >= r.sounds.length) return trail;
  const kept = r.kept.map((k, i) => (i === index ? !k : k));
  return { ...trail, rounds: trail.rounds.map((x, i) => (i === trail.at ? { ...r, kept } : x)) };
}

export function keptSounds(r: Round): Image[] {
  return r.sounds.filter((_, i) => r.kept[i] === true);
}

// The next round from the kept sounds of the round shown; null while none is kept. `base` is the sound playing
// now. The same trail, seed and locks give the same round.
export function nextRound(trail: Trail, base: Image, seed: number, locked: ReadonlySet<string>): Trail | null {
  const parents = keptSounds(currentRound(trail));
  if (parents.length === 0) return null;
  const number = currentRound(trail).number + 1;
  const settings = narrowed(trail.settings, number);
  const rng = seededRng(seed);
  const children = Array.from({ length: VARIATION_COUNT }, (_, i) => {
    // Locked and hidden parameters come whole from this parent, so a lock holds across every round.
    const first = parents[i % parents.length] as Image;
    const params = openParams(first, locked);
    const mixed = [...first];
    for (const p of params) {
      const donor = parents[rng.below(parents.length)] as Image;
      mixed[p.id] = donor[p.id] ?? 0;
    }
    return mutate(mixed, params, settings, rng);
  });
  const rounds = [...trail.rounds.slice(0, trail.at + 1), round(number, seed, base, children)];
  return { ...trail, rounds, at: rounds.length - 1 };
}

export function stepBack(trail: Trail): Trail {
  return trail.at === 0 ? trail : { ...trail, at: trail.at - 1 };
}

export function stepForward(trail: Trail): Trail {
  return trail.at === trail.rounds.length - 1 ? trail : { ...trail, at: trail.at + 1 };
}

// "round 3 · seed 4fa1"
export function roundText(r: Round): UiText {
  return keyed('explore.round', { n: r.number, seed: seedText(r.seed) });
}
