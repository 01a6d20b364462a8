// The difference of two sounds as the player thinks of it: by the editor's cards in their order, each parameter
// under its label with both value texts as the editor writes them, and whether it is hidden in either sound.
// The name and colour go beside it (the dialog's head shows them); bytes no parameter names are summed up once.

import { keyed, type UiText } from '../common/text';
import { assignedRange, assignedValueText } from '../params/assign-range';
import { SWITCH } from '../params/enums';
import { MATRIX_CAPTION, MATRIX_CELLS } from '../params/mod-matrix';
import { type ParamDef, tooltipExtras, valueText } from '../params/param-def';
import {
  ASSIGNMENTS_TITLE,
  ASSIGNMENT_GROUPS,
  QUICK_FIELDS,
  type SettingsField,
  UTIL_CARDS,
  fieldOptions,
  rangeText,
} from '../params/settings-fields';
import { FLOW_CARDS, MOD_CARDS } from '../params/sound-cards';
import { type Visibility, dependentVisibility } from '../params/visibility';
import { COLOR_HIGH, COLOR_LOW, type Image, NAME_LENGTH, NAME_OFFSET, decodeName, presetColor } from '../preset';

export interface SideValue {
  // The value text under the control (or in its drop-down or beside its slider).
  readonly text: string;
  // The tooltip's extras after the value text, as "50%" for an amount; empty when there are none.
  readonly extras: readonly string[];
  // Hidden or switched off in that sound (a control of another oscillator mode, the unused one of a rate or
  // division pair, a cell of a dimmed matrix column, the range of an empty assignment): it does nothing there.
  readonly hidden: boolean;
}

export interface ParamChange {
  readonly id: number;
  readonly label: string;
  readonly a: SideValue;
  readonly b: SideValue;
}

export interface CardChanges {
  readonly title: UiText;
  readonly changes: readonly ParamChange[];
}

export interface Pair<T> {
  readonly a: T;
  readonly b: T;
}

export interface SoundDiff {
  // Only the cards with a change, in the editor's order.
  readonly cards: readonly CardChanges[];
  // The names as the lists show them ("" for a nameless sound), when they read differently.
  readonly name: Pair<string> | null;
  // RGB565, for the chips.
  readonly color: Pair<number> | null;
  // Once, when any byte outside the parameters differs (name bytes that read the same count here too).
  readonly otherData: UiText | null;
}

interface Row {
  readonly id: number;
  readonly label: string;
  readonly side: (image: Image, visibility: Visibility) => SideValue;
}

interface Group {
  readonly title: UiText;
  readonly rows: readonly Row[];
}

const byte = (image: Image, id: number): number => image[id] ?? 0;

function paramRow(def: ParamDef, hidden: (visibility: Visibility) => boolean): Row {
  return {
    id: def.id,
    label: def.label,
    side: (image, visibility) => {
      const v = byte(image, def.id);
      return { text: valueText(def, v), extras: tooltipExtras(def, v), hidden: hidden(visibility) };
    },
  };
}

const cardRow = (def: ParamDef): Row => paramRow(def, (visibility) => visibility.hidden.has(def.id));

// A MIN or MAX field reads through the parameter its controller field assigns in the same sound.
function fieldText(field: SettingsField, image: Image): string {
  const v = byte(image, field.id);
  if (field.kind === 'range') {
    return field.assignId === undefined
      ? rangeText(field, v)
      : assignedValueText(assignedRange(byte(image, field.assignId)), v);
  }
  if (field.kind === 'bool') return SWITCH[v] ?? `${v}`;
  return optionText(field, v);
}

// A drop-down's text for a value: its option's, "30?" for a value it lacks. Kept per field and value (at most 256
// each), since an assignment field builds 87 options for every look-up.
const OPTION_TEXTS = new Map<SettingsField, Map<number, string>>();

function optionText(field: SettingsField, v: number): string {
  let texts = OPTION_TEXTS.get(field);
  if (texts === undefined) OPTION_TEXTS.set(field, (texts = new Map<number, string>()));
  let text = texts.get(v);
  if (text === undefined) {
    text = fieldOptions(field, v).find((o) => o.value === v)?.text ?? `${v}`;
    texts.set(v, text);
  }
  return text;
}

function fieldRow(field: SettingsField): Row {
  return {
    id: field.id,
    label: field.label,
    side: (image) => ({
      text: fieldText(field, image),
      extras: [],
      hidden: field.assignId !== undefined && !assignedRange(byte(image, field.assignId)).enabled,
    }),
  };
}

// The editor's order: the SCOPE / COLOR panel (the colour is a chip of its own), the flow row, the modulation
// row, the matrix, then the UTIL band. Global settings live on the pedal, not in an image.
const GROUPS: readonly Group[] = [
  { title: keyed('diff.card.scope'), rows: QUICK_FIELDS.filter((f) => f.kind !== 'color').map(fieldRow) },
  ...[...FLOW_CARDS, ...MOD_CARDS].map((card) => ({ title: card.title, rows: card.params.map(cardRow) })),
  {
    title: MATRIX_CAPTION,
    rows: MATRIX_CELLS.flatMap((cells) =>
      cells.map((def, column) => paramRow(def, (visibility) => visibility.inactiveColumns.has(column))),
    ),
  },
  ...UTIL_CARDS.map((card) => ({ title: card.title, rows: card.fields.filter((f) => f.global !== true).map(fieldRow) })),
  {
    title: ASSIGNMENTS_TITLE,
    rows: ASSIGNMENT_GROUPS.flatMap((g) => g.assignments.flatMap((a) => [a.cc, a.min, a.max])).map(fieldRow),
  },
].filter((group) => group.rows.length > 0);

const NAME_IDS = Array.from({ length: NAME_LENGTH }, (_, i) => NAME_OFFSET + i);
const NAMED_IDS = new Set([...GROUPS.flatMap((g) => g.rows.map((r) => r.id)), ...NAME_IDS, COLOR_HIGH, COLOR_LOW]);
const OTHER_IDS = Array.from({ length: 256 }, (_, id) => id).filter((id) => !NAMED_IDS.has(id));

const OTHER_DATA: UiText = keyed('diff.other_data');

const differsAt = (a: Image, b: Image) => (id: number): boolean => a[id] !== b[id];

export function soundDiff(a: Image, b: Image): SoundDiff {
  const differs = differsAt(a, b);
  // Visibility is worked out only once a parameter differs, and then once per side.
  let visibility: Pair<Visibility> | null = null;
  const visible = (): Pair<Visibility> =>
    (visibility ??= { a: dependentVisibility((id) => byte(a, id)), b: dependentVisibility((id) => byte(b, id)) });
  const cards = GROUPS.flatMap((group): CardChanges[] => {
    const changes = group.rows
      .filter((row) => differs(row.id))
      .map((row) => ({ id: row.id, label: row.label, a: row.side(a, visible().a), b: row.side(b, visible().b) }));
    return changes.length === 0 ? [] : [{ title: group.title, changes }];
  });
  const nameBytesDiffer = NAME_IDS.some(differs);
  const names = nameBytesDiffer ? { a: decodeName(a), b: decodeName(b) } : null;
  const name = names !== null && names.a !== names.b ? names : null;
  const colorA = presetColor(a);
  const colorB = presetColor(b);
  const other = OTHER_IDS.some(differs) || (nameBytesDiffer && name === null);
  return {
    cards,
    name,
    color: colorA === colorB ? null : { a: colorA, b: colorB },
    otherData: other ? OTHER_DATA : null,
  };
}

export const noDifferences = (diff: SoundDiff): boolean =>
  diff.cards.length === 0 && diff.name === null && diff.color === null && diff.otherData === null;
