// The modulation matrix: seven destinations (columns) by four sources (rows); one parameter per cell.

import type { Encoder, ParamDef } from './param-def';
import * as R from './value-rules';
import type { OscMode } from './waves';

export interface MatrixColumn {
  readonly title: string;
  // Id of the cell in row 0; the row number is added to it.
  readonly base: number;
  // The monitor canvas above the column.
  readonly canvas: { readonly id: string; readonly w: number; readonly h: number };
  // The oscillator A mode the column works in; absent when it always works.
  readonly mode?: OscMode;
}

export interface MatrixRow {
  readonly source: string;
  // The row's heading: the card of the source, so "ADSR" says which of the three envelopes it is.
  readonly card: string;
  readonly bipolar: boolean;
}

export const MATRIX_CAPTION = 'MOD MATRIX';

const column = (n: number, title: string, base: number, mode?: OscMode): MatrixColumn => ({
  title,
  base,
  canvas: { id: `mod-canvas-${n}`, w: 128, h: 54 },
  mode,
});

export const MATRIX_COLUMNS: readonly MatrixColumn[] = [
  column(0, 'OSC A PITCH', 62),
  column(1, 'OSC A VOLUME', 54),
  column(2, 'HARDSYNC', 70, 'HARDSYNC'),
  column(3, 'MORPHING', 74, 'MORPH'),
  column(4, 'OSC B PITCH', 66),
  column(5, 'OSC B VOLUME', 58),
  column(6, 'FILTER FREQ', 78),
];

export const MATRIX_ROWS: readonly MatrixRow[] = [
  { source: 'ADSR', card: 'MOD ADSR', bipolar: true },
  { source: 'LFO1', card: 'LFO1', bipolar: false },
  { source: 'LFO2', card: 'LFO2', bipolar: false },
  { source: 'ENV', card: 'ENV FOLLOWER', bipolar: true },
];

function cell(col: MatrixColumn, row: MatrixRow, r: number): ParamDef {
  const common = { id: col.base + r, label: `${row.source} → ${col.title}`, enc: r as Encoder };
  return row.bipolar ? { ...common, center: 63, fmt: R.offset, sub: R.offsetPercent } : { ...common, sub: R.percent };
}

// Row by row, each row from column 0 to 6: the order the table shows them in.
export const MATRIX_CELLS: readonly (readonly ParamDef[])[] = MATRIX_ROWS.map((row, r) =>
  MATRIX_COLUMNS.map((col) => cell(col, row, r)),
);

// A column whose mode is not oscillator A's current one is dimmed and its cells disabled.
export function isColumnActive(col: MatrixColumn, mode: OscMode | null): boolean {
  return col.mode === undefined || col.mode === mode;
}
