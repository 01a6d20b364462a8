// The settings fields: the two quick fields beside the scope and the UTIL band (tuning, MIDI, global settings and
// the controller assignments).

import { NO_ASSIGNMENT, MAX_ASSIGNMENT_CODE, codeText } from './controller-map';
import * as E from './enums';
import * as R from './value-rules';

export type FieldKind = 'bool' | 'enum' | 'cc' | 'range' | 'color';

export interface SettingsField {
  readonly id: number;
  readonly label: string;
  readonly kind: FieldKind;
  readonly enums?: E.Enumeration;
  // String-table key of the tooltip.
  readonly titleKey: string;
  // Sent at once as a whole image instead of staged.
  readonly quick?: boolean;
  // A device-global setting (id 256 and above), read and written with param_get / param_set.
  readonly global?: boolean;
  // For a MIN or MAX field: the controller field whose parameter sets its range and value text.
  readonly assignId?: number;
  // Slider range of a `range` field; absent means 0 and 127.
  readonly min?: number;
  readonly max?: number;
  readonly fmt?: R.ValueRule;
}

export interface SettingsCard {
  readonly title: string;
  readonly fields: readonly SettingsField[];
  // The element id of a card the editor shows or hides as a whole.
  readonly elementId?: string;
}

export interface Assignment {
  readonly label: string;
  readonly cc: SettingsField;
  readonly min: SettingsField;
  readonly max: SettingsField;
}

export interface AssignmentGroup {
  readonly tab: string;
  readonly assignments: readonly Assignment[];
}

export const SCOPE_MODE_ID = 222;
export const COLOR_HIGH_ID = 220;
export const COLOR_LOW_ID = 221;

export const QUICK_FIELDS: readonly SettingsField[] = [
  { id: SCOPE_MODE_ID, label: 'SCOPE MODE', kind: 'enum', enums: E.SCOPE_MODES, titleKey: 'util.scope_mode.title', quick: true },
  { id: COLOR_HIGH_ID, label: 'COLOR', kind: 'color', titleKey: 'edit.color.title', quick: true },
];

export const UTIL_CARDS: readonly SettingsCard[] = [
  {
    title: 'TUNING',
    fields: [
      { id: 82, label: 'A4', kind: 'enum', enums: E.REFERENCE_PITCHES, titleKey: 'util.a4.title' },
      { id: 83, label: 'JITTER', kind: 'range', titleKey: 'util.jitter.title' },
      { id: 84, label: 'MICRO TUNING', kind: 'enum', enums: E.TEMPERAMENTS, titleKey: 'util.micro.title' },
      { id: 85, label: 'SCALE KEY', kind: 'enum', enums: E.KEYS, titleKey: 'util.scale_key.title' },
    ],
  },
  {
    title: 'MIDI',
    fields: [
      { id: 136, label: 'LOCAL MIDI', kind: 'bool', titleKey: 'util.local_midi.title' },
      { id: 137, label: 'IN CH', kind: 'enum', enums: E.MIDI_IN_CHANNELS, titleKey: 'util.in_ch.title' },
      { id: 138, label: 'PB RANGE', kind: 'range', min: 1, max: 12, fmt: R.semitoneRange, titleKey: 'util.pb_range.title' },
      { id: 139, label: 'OUT CH', kind: 'enum', enums: E.MIDI_OUT_CHANNELS, titleKey: 'util.out_ch.title' },
      { id: 154, label: 'OUT MODE', kind: 'enum', enums: E.MIDI_OUT_MODES, titleKey: 'util.out_mode.title' },
    ],
  },
  {
    title: 'GLOBAL',
    elementId: 'global-card',
    fields: [
      { id: 256, label: 'BYP WET OUT', kind: 'enum', enums: E.BYPASS_WET_OUT, global: true, titleKey: 'util.byp_wet.title' },
      { id: 257, label: 'BANK SW', kind: 'enum', enums: E.BANK_SWITCH_PAIRS, global: true, titleKey: 'util.bank_sw.title' },
    ],
  },
];

export const ASSIGNMENTS_TITLE = 'ASSIGNMENTS';

function group(tab: string, prefix: string, titleKey: string, ids: readonly (readonly [number, number, number])[]): AssignmentGroup {
  return {
    tab,
    assignments: ids.map(([cc, min, max], i) => {
      const label = `${prefix}${i + 1}`;
      return {
        label,
        cc: { id: cc, label, kind: 'cc', titleKey },
        min: { id: min, label: `${label} MIN`, kind: 'range', assignId: cc, titleKey: 'util.assign_min.title' },
        max: { id: max, label: `${label} MAX`, kind: 'range', assignId: cc, titleKey: 'util.assign_max.title' },
      };
    }),
  };
}

// Each assignment as [controller id, MIN id, MAX id].
export const ASSIGNMENT_GROUPS: readonly AssignmentGroup[] = [
  group('ENCODERS', 'ENC', 'util.enc_assign.title', [[94, 141, 142], [95, 144, 145], [96, 147, 148], [97, 150, 151]]),
  group('EXP PEDAL', 'EXP', 'util.exp_assign.title', [[98, 99, 100], [101, 102, 103], [104, 105, 106], [107, 108, 109]]),
  group('MOD WHEEL', 'MW', 'util.mw_assign.title', [[110, 111, 112], [113, 114, 115], [116, 117, 118], [119, 120, 121]]),
];

const ALL_ASSIGNMENTS = ASSIGNMENT_GROUPS.flatMap((g) => g.assignments);

export const ALL_SETTINGS_FIELDS: readonly SettingsField[] = [
  ...QUICK_FIELDS,
  ...UTIL_CARDS.flatMap((c) => c.fields),
  ...ALL_ASSIGNMENTS.flatMap((a) => [a.cc, a.min, a.max]),
];

const BY_ID = new Map(ALL_SETTINGS_FIELDS.map((f) => [f.id, f]));

// The colour field answers for both of its bytes.
export function settingsField(id: number): SettingsField | undefined {
  return BY_ID.get(id === COLOR_LOW_ID ? COLOR_HIGH_ID : id);
}

// The assignment whose controller field has this id (its MIN and MAX fields follow that field).
export function assignmentFor(ccId: number): Assignment | undefined {
  return ALL_ASSIGNMENTS.find((a) => a.cc.id === ccId);
}

export function fieldMin(field: SettingsField): number {
  return field.min ?? 0;
}

export function fieldMax(field: SettingsField): number {
  return field.max ?? (field.enums ? field.enums.length - 1 : 127);
}

export interface FieldOption {
  readonly value: number;
  readonly text: string;
}

// The drop-down of an `enum` or `cc` field. A current value that is not among the options gets one of its own,
// so a stored value the interface does not know is shown and kept rather than silently replaced.
export function fieldOptions(field: SettingsField, current: number | null): FieldOption[] {
  const options: FieldOption[] =
    field.kind === 'cc'
      ? Array.from({ length: MAX_ASSIGNMENT_CODE - NO_ASSIGNMENT + 1 }, (_, code) => ({ value: code, text: codeText(code) }))
      : (field.enums ?? []).map((text, value) => ({ value, text }));
  if (current !== null && !options.some((o) => o.value === current)) {
    options.push({ value: current, text: field.kind === 'cc' ? codeText(current) : `${current}?` });
  }
  return options;
}

// The text beside a `range` slider (for a MIN or MAX field, use the assigned range's text instead).
export function rangeText(field: SettingsField, v: number): string {
  return field.fmt ? field.fmt(v) : `${v}`;
}
