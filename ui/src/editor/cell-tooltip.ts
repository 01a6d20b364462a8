// The pieces of a control's tooltip; the DOM layer puts them into the string table's texts.

import { type ParamDef, isBipolar, tooltipExtras, tooltipLabel, valueText } from '../params/param-def';
import type { ControlKind } from './card-layout';

export interface CellTooltip {
  // First line: this key with `label`, then `edit.knob.center_suffix` when `centerSuffix` is set.
  readonly titleKey: 'edit.pill.title' | 'edit.knob.title';
  readonly label: string;
  readonly centerSuffix: boolean;
  // Second line: `edit.value_line` with v = `value`, then `extras` as it stands.
  readonly value: string;
  // " (0 ♩=1.20)", or empty when the parameter has no tooltip extras.
  readonly extras: string;
}

export function cellTooltip(def: ParamDef, v: number, kind: ControlKind): CellTooltip {
  const extras = tooltipExtras(def, v);
  return {
    titleKey: kind === 'pill' ? 'edit.pill.title' : 'edit.knob.title',
    label: tooltipLabel(def),
    centerSuffix: kind === 'knob' && isBipolar(def),
    value: valueText(def, v),
    extras: extras.length > 0 ? ` (${extras.join(' ')})` : '',
  };
}
