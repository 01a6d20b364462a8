// The interface's string table as the page has it, read from its source: one `'key': 'text'` (or "text") a line.

import { readFileSync } from 'node:fs';

export function readStrings() {
  const source = readFileSync(new URL('../../ui/src/strings/table.ts', import.meta.url), 'utf8');
  const entries = [...source.matchAll(/^ {2}'([a-z0-9_.]+)': (?:'([^']*)'|"((?:[^"\\]|\\.)*)"),$/gm)];
  return new Map(entries.map((m) => [m[1], m[2] ?? JSON.parse(`"${m[3]}"`)]));
}
