// The explorer's dice: a small seeded generator, so a round can be made again from the seed shown in the panel.
// Seeds are 16 bits, written as 4 lower-case hex digits ("4fa1"): short enough to read out to a friend.

export const SEED_COUNT = 0x10000;

export interface Rng {
  // A number in [0, 1).
  next(): number;
  // A whole number in [0, n).
  below(n: number): number;
}

// mulberry32: one 32-bit state, fast, and good enough for picking knobs. The 16-bit seed is spread over the
// state first so that neighbouring seeds start far apart.
export function seededRng(seed: number): Rng {
  let state = Math.imul((seed & 0xffff) ^ 0x5bd1e995, 0x9e3779b1) >>> 0;
  const next = (): number => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 0x100000000;
  };
  return { next, below: (n) => Math.floor(next() * n) };
}

export function seedText(seed: number): string {
  return (seed & 0xffff).toString(16).padStart(4, '0');
}

// A seed typed by the player: exactly 4 hex digits, either case; null for anything else.
export function parseSeed(text: string): number | null {
  const t = text.trim();
  return /^[0-9a-fA-F]{4}$/.test(t) ? parseInt(t, 16) : null;
}

// A new seed for a round the player did not ask to repeat.
export function freshSeed(random: () => number = Math.random): number {
  return Math.floor(random() * SEED_COUNT) % SEED_COUNT;
}
