// One sound parameter as the editor shows it, and the texts and colour derived from its definition.

import type { Enumeration } from './enums';
import type { ValueRule } from './value-rules';

export type Encoder = 0 | 1 | 2 | 3;

export interface ParamDef {
  readonly id: number;
  readonly label: string;
  // For the tooltip, where the short label is cryptic.
  readonly fullLabel?: string;
  // Highest value; when absent the last enumeration item, else 127. The lowest is always 0.
  readonly max?: number;
  // The neutral value of a bipolar parameter.
  readonly center?: number;
  readonly enums?: Enumeration;
  // The value text when there are no enums; with enums, the text of a value past their end.
  readonly fmt?: ValueRule;
  // Tooltip extras: a second text and a third one after it.
  readonly sub?: ValueRule;
  readonly tip?: ValueRule;
  // Which of the pedal's four knobs handles the parameter on its page.
  readonly enc?: Encoder;
  readonly hideValue?: boolean;
  // Shown as a picture instead of a value text.
  readonly valueIcon?: 'play-mode';
}

// A wire pair of param_set, param_get and "hid://notify-param".
export interface ParamValue {
  readonly id: number;
  readonly value: number;
}

// Ids from here on are device-global settings, outside the preset image.
export const GLOBAL_THRESHOLD = 256;

const ENCODER_COLORS = ['#c4685c', '#c2a24b', '#5fa96c', '#5f8cc7'] as const;
const NO_ENCODER_COLOR = '#8b8b96';

export function encoderColor(enc: Encoder | undefined): string {
  return enc === undefined ? NO_ENCODER_COLOR : ENCODER_COLORS[enc];
}

export function paramMax(def: ParamDef): number {
  return def.max ?? (def.enums ? def.enums.length - 1 : 127);
}

export function isBipolar(def: ParamDef): boolean {
  return def.center !== undefined;
}

// An enumeration value outside its list falls back to the rule, else to the plain number.
export function valueText(def: ParamDef, v: number): string {
  const item = def.enums?.[v];
  if (item !== undefined) return item;
  return def.fmt ? def.fmt(v) : `${v}`;
}

export function tooltipExtras(def: ParamDef, v: number): string[] {
  return [def.sub, def.tip].flatMap((rule) => (rule ? [rule(v)] : []));
}

export function tooltipLabel(def: ParamDef): string {
  return def.fullLabel ?? def.label;
}
