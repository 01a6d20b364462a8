// The characters beyond ASCII that the page can show: the string table, the page itself, the texts of the
// interface's code and style sheets, and the texts the core builds (conversion notes, error texts). Comments are
// left out: they never reach the screen. Read from the source tree, for the font coverage test and the script
// that builds the glyph fonts.

import { readdirSync, readFileSync } from 'node:fs';
import { join, relative } from 'node:path';
import { fileURLToPath } from 'node:url';

import ts from 'typescript';

import { STRINGS } from '../strings';

const UI_SRC = fileURLToPath(new URL('..', import.meta.url));
const REPO = join(UI_SRC, '..', '..');

// Each character with the first file it was found in.
export type FoundCharacters = Map<string, string>;

function note(found: FoundCharacters, text: string, where: string): void {
  for (const ch of text) {
    if ((ch.codePointAt(0) ?? 0) > 0x7f && !found.has(ch)) found.set(ch, where);
  }
}

function filesUnder(dir: string, keep: (name: string) => boolean): string[] {
  return readdirSync(dir, { recursive: true, encoding: 'utf8' })
    .filter(keep)
    .sort()
    .map((name) => join(dir, name));
}

const isTest = (name: string): boolean => /(?:\.test\.|_test\.)/.test(name);

// The literal texts of a TypeScript file: strings and the fixed parts of template strings.
export function typescriptTexts(source: string): string[] {
  const file = ts.createSourceFile('x.ts', source, ts.ScriptTarget.Latest, false);
  const texts: string[] = [];
  const visit = (node: ts.Node): void => {
    if (ts.isStringLiteralLike(node) || ts.isTemplateLiteralToken(node)) texts.push(node.text);
    ts.forEachChild(node, visit);
  };
  visit(file);
  return texts;
}

// The literal texts of a C++ file: strings (raw ones too) and characters, as written, escapes included.
export function cppTexts(source: string): string[] {
  const texts: string[] = [];
  let i = 0;
  while (i < source.length) {
    const rest = source.slice(i, i + 2);
    if (rest === '//') {
      const end = source.indexOf('\n', i);
      i = end < 0 ? source.length : end;
    } else if (rest === '/*') {
      const end = source.indexOf('*/', i + 2);
      i = end < 0 ? source.length : end + 2;
    } else if (rest === 'R"' && !/[\w]/.test(source[i - 1] ?? '')) {
      const open = source.indexOf('(', i + 2);
      const closing = `)${source.slice(i + 2, open)}"`;
      const end = source.indexOf(closing, open);
      texts.push(source.slice(open + 1, end));
      i = end + closing.length;
    } else if (source[i] === '"' || (source[i] === "'" && !/[0-9A-Fa-f]/.test(source[i - 1] ?? ''))) {
      // A quote after a hex digit is a digit separator (0x1E'0000), not a character literal.
      const quote = source[i];
      let j = i + 1;
      while (j < source.length && source[j] !== quote && source[j] !== '\n') j += source[j] === '\\' ? 2 : 1;
      texts.push(source.slice(i + 1, j));
      i = j + 1;
    } else {
      i++;
    }
  }
  return texts;
}

const withoutComments = (text: string, open: string, close: string): string =>
  text.split(open).map((part, k) => (k === 0 ? part : part.slice(part.indexOf(close) + close.length))).join('');

export function pageCharacters(): FoundCharacters {
  const found: FoundCharacters = new Map();
  for (const [key, text] of Object.entries(STRINGS)) note(found, text, `string table: ${key}`);
  const html = join(UI_SRC, '..', 'index.html');
  note(found, withoutComments(readFileSync(html, 'utf8'), '<!--', '-->'), 'ui/index.html');
  for (const path of filesUnder(UI_SRC, (name) => !isTest(name) && /\.(?:ts|css)$/.test(name))) {
    const text = readFileSync(path, 'utf8');
    const where = relative(REPO, path);
    if (path.endsWith('.css')) note(found, withoutComments(text, '/*', '*/'), where);
    else for (const literal of typescriptTexts(text)) note(found, literal, where);
  }
  const core = join(REPO, 'core');
  for (const path of filesUnder(core, (name) => !isTest(name) && /\.(?:cpp|hpp)$/.test(name))) {
    for (const literal of cppTexts(readFileSync(path, 'utf8'))) note(found, literal, relative(REPO, path));
  }
  return found;
}
