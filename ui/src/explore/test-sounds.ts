// Sounds for the explorer's tests: every sound control at a random value in its range, the other bytes (name,
// colour, scope mode, UTIL settings) at random bytes, so a test sees at once if a variation touches them.

import { seededRng } from './prng';
import { VARIABLE_PARAMS } from './variable-params';

export function randomSound(seed: number): number[] {
  const rng = seededRng(seed ^ 0xa5a5);
  const sound = Array.from({ length: 256 }, () => rng.below(256));
  for (const p of VARIABLE_PARAMS) sound[p.id] = rng.below(p.max + 1);
  return sound;
}

// The ids whose bytes differ.
export function changedIds(a: readonly number[], b: readonly number[]): number[] {
  return a.flatMap((v, id) => (v === b[id] ? [] : [id]));
}
