// The parameters the explorer may change: every sound control on the cards and in the matrix, each with the card
// it sits on (the unit the player locks) and how it moves. The name, the colour, the scope mode, the UTIL settings
// and the global settings are none of these, so nothing here can touch them.

import { MATRIX_CAPTION, MATRIX_CELLS, MATRIX_COLUMNS, MATRIX_ROWS } from '../params/mod-matrix';
import { type ParamDef, paramMax } from '../params/param-def';
import { FLOW_CARDS, MOD_CARDS } from '../params/sound-cards';
import { dependentVisibility } from '../params/visibility';
import type { Image } from '../preset';

// choice: an enumeration, a switch or a wave (any other item of its list); centred: a bipolar amount; continuous:
// any other amount.
export type MoveKind = 'choice' | 'centred' | 'continuous';

export interface VariableParam {
  readonly id: number;
  // The lock unit: the card's title, or the matrix caption for a matrix cell.
  readonly card: string;
  readonly kind: MoveKind;
  readonly max: number;
  readonly center?: number;
}

function variable(def: ParamDef, card: string): VariableParam {
  const kind: MoveKind = def.enums ? 'choice' : def.center !== undefined ? 'centred' : 'continuous';
  return { id: def.id, card, kind, max: paramMax(def), ...(def.center !== undefined ? { center: def.center } : {}) };
}

export const VARIABLE_PARAMS: readonly VariableParam[] = [
  ...[...FLOW_CARDS, ...MOD_CARDS].flatMap((c) => c.params.map((p) => variable(p, c.title))),
  ...MATRIX_CELLS.flat().map((p) => variable(p, MATRIX_CAPTION)),
];

// What the player can lock, in the editor's order.
export const LOCKABLE_CARDS: readonly string[] = [...FLOW_CARDS, ...MOD_CARDS].map((c) => c.title).concat(MATRIX_CAPTION);

const BY_ID = new Map(VARIABLE_PARAMS.map((p) => [p.id, p]));

export function variableParam(id: number): VariableParam | undefined {
  return BY_ID.get(id);
}

// The parameters a variation of this sound may change: not on a locked card, and neither hidden nor disabled by
// the sound's own settings (a hidden control or a dimmed matrix column does nothing audible, and changing it
// would only surprise the player later).
export function openParams(sound: Image, locked: ReadonlySet<string>): VariableParam[] {
  const shown = dependentVisibility((id) => sound[id] ?? 0);
  const disabled = new Set(
    MATRIX_COLUMNS.flatMap((col, n) => (shown.inactiveColumns.has(n) ? MATRIX_ROWS.map((_, row) => col.base + row) : [])),
  );
  return VARIABLE_PARAMS.filter((p) => !locked.has(p.card) && !shown.hidden.has(p.id) && !disabled.has(p.id));
}
