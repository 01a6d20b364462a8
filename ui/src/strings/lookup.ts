// Looking up a text of the table and filling its placeholders.

import { STRINGS, type StringKey } from './table';

export type StringArgs = Readonly<Record<string, string | number>>;

// The text of `key`, or the key itself when the table lacks it. Each "{name}" whose name is among the
// arguments is replaced by the argument's value, in one pass: a value that itself holds "{n}" stays as it is.
// Arguments the text does not mention are ignored.
export function lookup(table: Readonly<Record<string, string>>, key: string, args?: StringArgs): string {
  const text = Object.hasOwn(table, key) ? (table[key] as string) : key;
  if (args === undefined) return text;
  return text.replace(/\{(\w+)\}/g, (whole, name: string) =>
    Object.hasOwn(args, name) ? String(args[name]) : whole,
  );
}

export function t(key: StringKey, args?: StringArgs): string {
  return lookup(STRINGS, key, args);
}
