// Checking the core's results where they enter: each record is declared as its keys with a check per field, and
// anything of another shape is refused with a reason instead of being half-used.

// The outcome of checking outside input: the value, or why it was refused.
export type Parsed<T> = { readonly ok: true; readonly value: T } | { readonly ok: false; readonly reason: string };

export type Check<T> = (v: unknown) => v is T;
type Checked<C> = C extends Check<infer T> ? T : never;
export type FieldChecks = Readonly<Record<string, Check<unknown>>>;
export type RecordOf<S extends FieldChecks> = { readonly [K in keyof S]: Checked<S[K]> };

const isInt = (v: unknown, max: number, min = 0): v is number =>
  typeof v === 'number' && Number.isInteger(v) && v >= min && v <= max;

export const isText: Check<string> = (v) => typeof v === 'string';
export const isFlag: Check<boolean> = (v) => typeof v === 'boolean';
export const isU8: Check<number> = (v): v is number => isInt(v, 0xff);
export const isU16: Check<number> = (v): v is number => isInt(v, 0xffff);
export const isI8: Check<number> = (v): v is number => isInt(v, 127, -128);
export const isCount: Check<number> = (v): v is number => isInt(v, Number.MAX_SAFE_INTEGER);
export const isNumberOrNull: Check<number | null> = (v): v is number | null =>
  v === null || (typeof v === 'number' && Number.isFinite(v));
export const isTextOrNull: Check<string | null> = (v) => v === null || typeof v === 'string';
export const isTextList: Check<readonly string[]> = (v): v is readonly string[] => Array.isArray(v) && v.every(isText);
// Exactly `length` whole numbers within lo..hi.
export const intListOf =
  (length: number, lo: number, hi: number): Check<readonly number[]> =>
  (v): v is readonly number[] =>
    Array.isArray(v) && v.length === length && v.every((x) => isInt(x, hi, lo));
// A byte vector of exactly `length` bytes.
export const bytesOf = (length: number): Check<readonly number[]> => intListOf(length, 0, 0xff);
export const isImage: Check<readonly number[]> = bytesOf(256);
export const isNumber: Check<number> = (v): v is number => typeof v === 'number' && Number.isFinite(v);
export const isNumberList: Check<readonly number[]> = (v): v is readonly number[] =>
  Array.isArray(v) && v.every(isNumber);
export const isCountOrNull: Check<number | null> = (v): v is number | null => v === null || isCount(v);

// One of a few fixed values (a kind, a phase).
export const oneOf =
  <const T extends readonly (string | number)[]>(...values: T): Check<T[number]> =>
  (v): v is T[number] =>
    values.includes(v as T[number]);

export const ok = <T>(value: T): Parsed<T> => ({ ok: true, value });
export const refused = (reason: string): Parsed<never> => ({ ok: false, reason });

// A parse result as a value, or an Error carrying the reason, for flows that treat both alike.
export function required<T>(parsed: Parsed<T>): T {
  if (!parsed.ok) throw new Error(parsed.reason);
  return parsed.value;
}

export function isRecord(v: unknown): v is Record<string, unknown> {
  return typeof v === 'object' && v !== null && !Array.isArray(v);
}

export function recordOf<S extends FieldChecks>(value: unknown, what: string, fields: S): Parsed<RecordOf<S>> {
  if (!isRecord(value)) return { ok: false, reason: `${what} is not a record` };
  const out: Record<string, unknown> = {};
  for (const [key, check] of Object.entries(fields)) {
    if (!check(value[key])) return { ok: false, reason: `${what} has no valid ${key}` };
    out[key] = value[key];
  }
  return { ok: true, value: out as RecordOf<S> };
}

// The same check without building a record or a reason: for the stream frames, read many times a second into a
// record made once.
export function hasFields<S extends FieldChecks>(value: unknown, fields: S): value is RecordOf<S> & Record<string, unknown> {
  if (!isRecord(value)) return false;
  for (const key in fields) if (!fields[key]?.(value[key])) return false;
  return true;
}

export function listOf<T>(value: unknown, what: string, item: (v: unknown, what: string) => Parsed<T>): Parsed<T[]> {
  if (!Array.isArray(value)) return { ok: false, reason: `${what} list is not an array` };
  const out: T[] = [];
  for (const [i, v] of value.entries()) {
    const parsed = item(v, `${what} ${i}`);
    if (!parsed.ok) return parsed;
    out.push(parsed.value);
  }
  return { ok: true, value: out };
}

// The path a saving command answers with.
export const pathFrom = (command: string, v: unknown): Parsed<string> =>
  isText(v) ? { ok: true, value: v } : { ok: false, reason: `${command} gave no path` };

