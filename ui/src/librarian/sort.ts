// Sorting a pane's rows by name, date, colour or slot. Each key is worked out once per row before sorting; ties
// keep the list's own order.

import { colourFamily, type ColourFamily, rgb565ToHsl } from './colour-family';

export type SortKey = 'name' | 'date' | 'colour' | 'slot';

export interface SortFields {
  // The decoded name; empty for a nameless preset, which sorts after the named ones.
  readonly name: string;
  readonly modifiedMs: number | null;
  readonly colour: number;
  readonly slot: number | null;
}

// Round the wheel from red, then the greys from light to dark.
const FAMILY_ORDER: readonly ColourFamily[] = [
  'red', 'orange', 'yellow', 'green', 'cyan', 'blue', 'purple', 'pink', 'white', 'grey', 'black',
];

const NAMES = new Intl.Collator('en-US', { numeric: true, sensitivity: 'base' });

// `missing`: the row lacks the key and goes to the end whichever way round.
interface Rank {
  readonly missing: boolean;
  readonly keys: readonly (number | string)[];
}

function rank(key: SortKey, f: SortFields): Rank {
  switch (key) {
    case 'name':
      return { missing: f.name === '', keys: [f.name] };
    // Newest first, as a file list shows recent work.
    case 'date':
      return { missing: f.modifiedMs === null, keys: [-(f.modifiedMs ?? 0)] };
    case 'colour': {
      const hsl = rgb565ToHsl(f.colour);
      // Reds just below 360 degrees sit with those just above 0.
      const hue = hsl.hue >= 345 ? hsl.hue - 360 : hsl.hue;
      return { missing: false, keys: [FAMILY_ORDER.indexOf(colourFamily(f.colour)), hue, -hsl.lightness] };
    }
    case 'slot':
      return { missing: f.slot === null, keys: [f.slot ?? 0] };
  }
}

function compareKeys(a: Rank['keys'], b: Rank['keys']): number {
  for (let i = 0; i < a.length; i++) {
    const x = a[i] ?? 0;
    const y = b[i] ?? 0;
    const c = typeof x === 'string' && typeof y === 'string' ? NAMES.compare(x, y) : Number(x) - Number(y);
    if (c !== 0) return c;
  }
  return 0;
}

// `reversed` turns the order round; rows missing the key (no date, no slot, no name) stay at the end.
export function sortRows<T>(rows: readonly T[], key: SortKey, fields: (row: T) => SortFields, reversed = false): T[] {
  const ranked = rows.map((row, i) => ({ row, i, rank: rank(key, fields(row)) }));
  ranked.sort((a, b) => {
    if (a.rank.missing !== b.rank.missing) return a.rank.missing ? 1 : -1;
    const c = compareKeys(a.rank.keys, b.rank.keys);
    return (reversed ? -c : c) || a.i - b.i;
  });
  return ranked.map((r) => r.row);
}
