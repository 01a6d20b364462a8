// The fixed value-noise table of the MOZAIC scope: 11 height rows by 22 columns, values about -1..1.

export const NOISE_ROWS = 11;
export const NOISE_COLUMNS = 22;

// Integer hash noise in wrapping 32-bit signed arithmetic.
export function noise(x: number, y: number): number {
  let n = (x + 57 * y) | 0;
  n = (n << 13) ^ n;
  const m = (Math.imul(Math.imul(n, n), 15731) + 789221) | 0;
  return 1 - ((Math.imul(n, m) + 1376312589) & 0x7fffffff) / 1073741824;
}

// N[a][b] at a × 22 + b.
export const MOZAIC_NOISE: Float64Array = Float64Array.from({ length: NOISE_ROWS * NOISE_COLUMNS }, (_, i) =>
  noise(Math.trunc(i / NOISE_COLUMNS) - 5, (i % NOISE_COLUMNS) - 11),
);
