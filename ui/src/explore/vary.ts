// Vary: four variations of a sound, each changing a share of its open parameters by a strength. Every chosen
// parameter really changes, stays within 0..max in whole steps, and a choice moves to another item of its own
// list, so a wave only ever becomes a wave the oscillator has.

import type { Image } from '../preset';
import { type Rng, seededRng } from './prng';
import { type VariableParam, openParams } from './variable-params';

export const VARIATION_COUNT = 4;

// Both as fractions of 1: share of the open parameters changed, strength as the largest step against each range.
export interface VarySettings {
  readonly share: number;
  readonly strength: number;
}

export const DEFAULT_VARY: VarySettings = { share: 0.2, strength: 0.25 };

// The panel's sliders: share 5-100 %, strength 1-100 %; anything else is brought into range.
export function settingsFromSliders(sharePercent: number, strengthPercent: number): VarySettings {
  const pick = (v: number, lo: number, fallback: number): number =>
    Number.isFinite(v) ? Math.min(100, Math.max(lo, Math.round(v))) / 100 : fallback;
  return { share: pick(sharePercent, 5, DEFAULT_VARY.share), strength: pick(strengthPercent, 1, DEFAULT_VARY.strength) };
}

// A different value for one parameter. A stored value past the range (an old or foreign preset) comes back
// inside it.
export function movedValue(p: VariableParam, value: number, strength: number, rng: Rng): number {
  if (p.kind === 'choice') {
    if (value < 0 || value > p.max) return rng.below(p.max + 1);
    return (value + 1 + rng.below(p.max)) % (p.max + 1);
  }
  const span = Math.min(p.max, Math.max(1, Math.round(strength * p.max)));
  const step = 1 + rng.below(span);
  const up = rng.next() < 0.5;
  const first = value + (up ? step : -step);
  if (first >= 0 && first <= p.max) return first;
  const other = value + (up ? -step : step);
  if (other >= 0 && other <= p.max) return other;
  return Math.min(p.max, Math.max(0, first));
}

// How many of n open parameters a share changes: at least one while any is open.
export function changeCount(n: number, share: number): number {
  return n === 0 ? 0 : Math.min(n, Math.max(1, Math.round(share * n)));
}

// A copy of the sound with changeCount(params) of the given parameters moved.
export function mutate(sound: Image, params: readonly VariableParam[], settings: VarySettings, rng: Rng): number[] {
  const out = [...sound];
  const order = [...params];
  const count = changeCount(order.length, settings.share);
  // A partial shuffle: the first `count` entries become a fair pick without repeats.
  for (let i = 0; i < count; i++) {
    const j = i + rng.below(order.length - i);
    const p = order[j] as VariableParam;
    order[j] = order[i] as VariableParam;
    order[i] = p;
    out[p.id] = movedValue(p, out[p.id] ?? 0, settings.strength, rng);
  }
  return out;
}

// The four variations of a round: the same sound, seed, settings and locks give the same four.
export function varySound(sound: Image, seed: number, settings: VarySettings, locked: ReadonlySet<string>): number[][] {
  const rng = seededRng(seed);
  const params = openParams(sound, locked);
  return Array.from({ length: VARIATION_COUNT }, () => mutate(sound, params, settings, rng));
}
