// A text as a page's logic decides it: a key of the string table with its arguments, or a fixed text (list
// placeholders, short status words, built labels) shown as it stands. The DOM layer looks keys up when it shows
// them and sets the result with textContent.

import { lookup, STRINGS, type StringArgs, type StringKey } from '../strings';

export type TextArgs = StringArgs;

export interface Keyed {
  readonly key: StringKey;
  readonly args?: TextArgs;
}

export type UiText = string | Keyed;

export const keyed = (key: StringKey, args?: TextArgs): Keyed => (args ? { key, args } : { key });

// A count's text: the key's singular form ("1 item") for n = 1 when the table has one, else the key, with `n`
// among the arguments.
export function counted(key: StringKey, n: number, args?: TextArgs): Keyed {
  const one = `${key}_one`;
  const chosen = n === 1 && Object.hasOwn(STRINGS, one) ? (one as StringKey) : key;
  return keyed(chosen, { ...args, n });
}

export function shownText(text: UiText): string {
  return typeof text === 'string' ? text : lookup(STRINGS, text.key, text.args);
}

export const shownTexts = (texts: readonly UiText[]): string => texts.map(shownText).join('');

// Sets a text only when it changed, so a redraw leaves a selection or a focus ring alone.
export function setText(el: HTMLElement, text: string): void {
  if (el.textContent !== text) el.textContent = text;
}
