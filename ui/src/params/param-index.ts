// Look-ups over the whole parameter map by id.

import { MATRIX_CELLS } from './mod-matrix';
import type { ParamDef } from './param-def';
import { settingsField } from './settings-fields';
import { FLOW_CARDS, MOD_CARDS } from './sound-cards';

// Every sound control: the cards' parameters and the matrix cells.
export const SOUND_PARAMS: readonly ParamDef[] = [
  ...FLOW_CARDS.flatMap((c) => c.params),
  ...MOD_CARDS.flatMap((c) => c.params),
  ...MATRIX_CELLS.flat(),
];

const BY_ID = new Map(SOUND_PARAMS.map((p) => [p.id, p]));

export function soundParam(id: number): ParamDef | undefined {
  return BY_ID.get(id);
}

// How a parameter is named to the user where only its id is known (Learn): the sound control's label, else the
// settings field's, else "#" and the id.
export function paramLabel(id: number): string {
  return soundParam(id)?.label ?? settingsField(id)?.label ?? `#${id}`;
}
