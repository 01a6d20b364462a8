// Every character beyond ASCII that the page can show has a glyph in the page's own fonts, served for it by a
// face whose unicode-range names it: on a computer whose fonts lack "・", "＋" or "⛶" they still show.

import { readFileSync } from 'node:fs';

import { describe, expect, it } from 'vitest';

import { cppTexts, pageCharacters, typescriptTexts } from './page-characters';
import { mappedCodePoints } from './woff2-cmap';

interface Face {
  readonly url: string;
  readonly ranges: readonly (readonly [number, number])[];
  readonly glyphs: Set<number>;
}

function readFaces(css: string): Face[] {
  return [...css.matchAll(/@font-face\s*{([^}]*)}/g)].map(([, body = '']) => {
    const url = /src:\s*url\('([^']+)'\)\s*format\('woff2'\)/.exec(body)?.[1] ?? '';
    const ranges = [...(/unicode-range:([^;]*);/.exec(body)?.[1] ?? '').matchAll(/U\+([0-9A-F]+)(?:-([0-9A-F]+))?/g)].map(
      ([, from = '', to]) => [parseInt(from, 16), parseInt(to ?? from, 16)] as const,
    );
    const file = new URL(`../../public${url}`, import.meta.url);
    return { url, ranges, glyphs: mappedCodePoints(new Uint8Array(readFileSync(file))) };
  });
}

const inRange = (face: Face, point: number): boolean => face.ranges.some(([from, to]) => point >= from && point <= to);

describe('the glyph fonts', () => {
  const shown = pageCharacters();
  const fontFaces = readFaces(readFileSync(new URL('./glyph-faces.css', import.meta.url), 'utf8'));

  it('find the characters the texts are known to use', () => {
    for (const ch of ['・', '＋', '⛶', '—', '→', '✓', '×']) expect(shown.has(ch), ch).toBe(true);
    expect(fontFaces.map((face) => face.url)).toEqual([
      '/fonts/dejavu-sans.woff2',
      '/fonts/noto-sans-symbols.woff2',
      '/fonts/droid-sans-fallback.woff2',
    ]);
  });

  it.each([...shown].map(([ch, where]) => ({ ch, where, point: ch.codePointAt(0) ?? 0 })))(
    '$ch ($where) has a face that serves it and a glyph in that face',
    ({ point }) => {
      const serving = fontFaces.filter((face) => inRange(face, point));
      expect(serving.length).toBeGreaterThan(0);
      expect(serving.some((face) => face.glyphs.has(point))).toBe(true);
    },
  );

  it('serve from each face only what it has a glyph for', () => {
    for (const face of fontFaces) {
      for (const [from, to] of face.ranges) {
        for (let point = from; point <= to; point++) expect(face.glyphs.has(point), `${face.url} U+${point.toString(16)}`).toBe(true);
      }
    }
  });
});

describe('the literal texts of a source file', () => {
  it('are the strings and template parts of TypeScript, not its comments', () => {
    const source = "// «no»\nconst a = 'x・'; /* ＋ */ const b = `a${a}⛶${'→'}c`;";
    expect(typescriptTexts(source)).toEqual(['x・', 'a', '⛶', '→', 'c']);
  });

  it('are the strings, raw strings and characters of C++, not its comments or digit separators', () => {
    const source = [
      '// "—" in a comment',
      'out += "・"; /* "＋" */',
      "constexpr int n = 1'000'000; char c = 'x';",
      'auto r = R"(a "×" b)";',
      'auto s = "esc\\"aped ✓";',
    ].join('\n');
    expect(cppTexts(source)).toEqual(['・', 'x', 'a "×" b', 'esc\\"aped ✓']);
  });
});
