// MIDI controller numbers: their names, the parameter each one controls, and the assignment codes that stand for
// them in the ENC, EXP and MW assignment fields.

import { MATRIX_COLUMNS, MATRIX_ROWS } from './mod-matrix';

export interface Controller {
  readonly cc: number;
  readonly name: string;
  // The parameter the controller moves; absent for the two that no assignment reaches.
  readonly paramId?: number;
}

const run = (firstCc: number, names: readonly string[], paramIds: readonly number[]): Controller[] =>
  names.map((name, i) => ({ cc: firstCc + i, name, paramId: paramIds[i] }));

const ids = (from: number, to: number): number[] => Array.from({ length: to - from + 1 }, (_, i) => from + i);

// Short names of the matrix destinations, in column order.
const MOD_DESTINATIONS = ['A PITCH', 'A VOL', 'A SYNC', 'A MRPH', 'B PITCH', 'B VOL', 'FLT'];

const MOD_CONTROLLERS: Controller[] = MATRIX_COLUMNS.flatMap((col, c) =>
  MATRIX_ROWS.map((row, r) => ({
    cc: 70 + 4 * c + r,
    name: `MOD ${MOD_DESTINATIONS[c] ?? ''} ${row.source}`,
    paramId: col.base + r,
  })),
);

export const CONTROLLERS: readonly Controller[] = [
  { cc: 1, name: 'MOD WHEEL' },
  ...run(
    15,
    ['SENS', 'COMP', 'DRY', 'WET', 'A WAVE', 'A PITCH', 'A VOL', 'A SYNC', 'A MRPH', 'A PLAY', 'B WAVE', 'B PITCH',
      'B TUNE', 'B VOL', 'FLT TYPE', 'FLT FREQ', 'FLT RES'],
    [0, 1, 37, 36, 2, 3, 4, 5, 6, 7, 9, 10, 15, 11, 16, 17, 18],
  ),
  ...run(33, ['FLT ADSR', 'FLT CLIP', 'FLT DRIVE', 'FLT K.TRK', 'FLT MIX'], [19, 90, 91, 92, 93]),
  ...run(38, ['LFO1 WAVE', 'LFO1 RATE', 'LFO2 WAVE', 'LFO2 RATE'], ids(38, 41)),
  ...run(
    42,
    ['AMP ATK', 'AMP DCY', 'AMP SUS', 'AMP RLS', 'FLT ATK', 'FLT DCY', 'FLT SUS', 'FLT RLS', 'MOD ATK', 'MOD DCY',
      'MOD SUS', 'MOD RLS'],
    ids(42, 53),
  ),
  ...run(54, ['DIST TYPE', 'DIST GAIN', 'DIST TONE', 'DIST MIX'], ids(20, 23)),
  ...run(58, ['MODFX TYPE', 'MODFX DEPTH', 'MODFX RATE', 'MODFX MIX'], ids(24, 27)),
  ...run(62, ['DLY TYPE', 'DLY TIME', 'DLY F.B.', 'DLY MIX'], ids(28, 31)),
  ...run(66, ['REV TYPE', 'REV TIME', 'REV DAMP', 'REV MIX'], ids(32, 35)),
  ...MOD_CONTROLLERS,
  ...run(98, ['TRK OCT', 'TRK CHROM', 'TRK HNX', 'TRK GLIDE'], ids(86, 89)),
  { cc: 102, name: 'FOOTSWITCH' },
];

const BY_CC = new Map(CONTROLLERS.map((c) => [c.cc, c]));
const CC_BY_PARAM = new Map(CONTROLLERS.flatMap((c) => (c.paramId === undefined ? [] : [[c.paramId, c.cc] as const])));

// Code 0 is "nothing assigned"; codes 1–17 are CC15–31 and 18–86 are CC33–101 (CC32 is skipped).
export const NO_ASSIGNMENT = 0;
export const MAX_ASSIGNMENT_CODE = 86;

export function codeToCc(code: number): number | null {
  if (!Number.isInteger(code) || code < 1 || code > MAX_ASSIGNMENT_CODE) return null;
  return code <= 17 ? code + 14 : code + 15;
}

export function ccToCode(cc: number): number | null {
  if (cc >= 15 && cc <= 31) return cc - 14;
  if (cc >= 33 && cc <= 101) return cc - 15;
  return null;
}

export function ccToParamId(cc: number): number | null {
  return BY_CC.get(cc)?.paramId ?? null;
}

export function paramIdToCc(id: number): number | null {
  return CC_BY_PARAM.get(id) ?? null;
}

export function ccName(cc: number): string | null {
  return BY_CC.get(cc)?.name ?? null;
}

// The parameter an assignment code controls, or null for none and for codes past the table.
export function codeToParamId(code: number): number | null {
  const cc = codeToCc(code);
  return cc === null ? null : ccToParamId(cc);
}

// The code that assigns a parameter (what Learn stores), or null when no controller moves it.
export function paramIdToCode(id: number): number | null {
  const cc = paramIdToCc(id);
  return cc === null ? null : ccToCode(cc);
}

// "—", "CC15 SENS", or for a stored code past the table, "87?".
export function codeText(code: number): string {
  if (code === NO_ASSIGNMENT) return '—';
  const cc = codeToCc(code);
  if (cc === null) return `${code}?`;
  const name = ccName(cc);
  return name === null ? `CC${cc}` : `CC${cc} ${name}`;
}
