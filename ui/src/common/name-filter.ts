// What the preset name boxes accept: the pedal's character set, upper case, at most 40 characters.

import { NAME_LENGTH } from '../preset';

const allowed = /[A-Za-z0-9 _\-!?]/;

function keep(text: string): string {
  let out = '';
  for (const ch of text) if (allowed.test(ch)) out += ch;
  return out.toUpperCase();
}

// The filtered value and where the caret goes: after the kept characters that stood before it.
export function filterNameInput(value: string, caret: number): { value: string; caret: number } {
  const filtered = keep(value).slice(0, NAME_LENGTH);
  return { value: filtered, caret: Math.min(keep(value.slice(0, caret)).length, filtered.length) };
}
