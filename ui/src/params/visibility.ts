// Controls that depend on other parameters: shown (and enabled) only while they mean something.

import { MATRIX_COLUMNS, isColumnActive } from './mod-matrix';
import { type OscMode, oscAMode } from './waves';

export const WAVE_A_ID = 2;

// The oscillator A controls that exist in one mode only.
const MODE_CONTROLS: readonly { readonly id: number; readonly mode: OscMode }[] = [
  { id: 5, mode: 'HARDSYNC' },
  { id: 6, mode: 'MORPH' },
  { id: 7, mode: 'SAMPLE' },
];

// Pairs of which one shows: DIV instead of RATE or TIME while the tempo sync is on.
const RATE_PAIRS = [
  { rate: 39, div: 126, sync: 122 },
  { rate: 41, div: 127, sync: 123 },
  { rate: 29, div: 129, sync: 128 },
] as const;

const DELAY_TYPE_ID = 28;
const DELAY_SYNC_ID = 128;
const REVERSE_DELAY = 2;

// Ids whose change can show or hide another control.
export const VISIBILITY_TRIGGERS: ReadonlySet<number> = new Set([WAVE_A_ID, 122, 123, DELAY_SYNC_ID, DELAY_TYPE_ID]);

export interface Visibility {
  // Hidden controls, which are also disabled.
  readonly hidden: ReadonlySet<number>;
  // Matrix columns (by number) that are dimmed, with their cells disabled.
  readonly inactiveColumns: ReadonlySet<number>;
}

// value: a parameter's current value by id (the edit buffer's byte).
export function dependentVisibility(value: (id: number) => number): Visibility {
  const mode = oscAMode(value(WAVE_A_ID));
  const hidden = new Set(MODE_CONTROLS.filter((c) => c.mode !== mode).map((c) => c.id));
  for (const pair of RATE_PAIRS) {
    // A reverse delay has no tempo-synced time.
    const synced = value(pair.sync) !== 0 && !(pair.sync === DELAY_SYNC_ID && value(DELAY_TYPE_ID) === REVERSE_DELAY);
    hidden.add(synced ? pair.rate : pair.div);
  }
  const inactiveColumns = new Set(
    MATRIX_COLUMNS.flatMap((col, n) => (isColumnActive(col, mode) ? [] : [n])),
  );
  return { hidden, inactiveColumns };
}
