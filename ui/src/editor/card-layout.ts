// How a card lays out its controls, and which kind of control a parameter gets.

import type { ParamDef } from '../params/param-def';
import type { Card } from '../params/sound-cards';

const MAX_ROW = 5;
// Cards with more controls than this are cut into rows.
const ONE_ROW_LIMIT = 6;

// Rows of equal length, as few as hold at most five each: 8 controls give two rows of 4, 7 give 4 and 3.
export function cardRows(card: Card): ParamDef[][] {
  const n = card.params.length;
  if (card.flat || n <= ONE_ROW_LIMIT) return [[...card.params]];
  const size = Math.ceil(n / Math.ceil(n / MAX_ROW));
  const rows: ParamDef[][] = [];
  for (let i = 0; i < n; i += size) rows.push(card.params.slice(i, i + size));
  return rows;
}

export type ControlKind = 'pill' | 'knob';

// A two-item enumeration is a pill switch, except in the matrix, whose cells are all small knobs.
export function controlKind(def: ParamDef, inMatrix: boolean): ControlKind {
  return !inMatrix && def.enums?.length === 2 ? 'pill' : 'knob';
}
