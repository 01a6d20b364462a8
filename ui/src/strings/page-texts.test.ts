// The page carries the table's English texts itself, so they show before the table is applied: every key it
// names must be in the table, with the same text.

import { describe, expect, it } from 'vitest';

import page from '../../index.html?raw';
import { STRINGS } from './table';

const unescape = (html: string): string => html.replaceAll('&quot;', '"').replaceAll('&lt;', '<').replaceAll('&gt;', '>').replaceAll('&amp;', '&');
const tags = [...page.matchAll(/<[a-z][^>]*>/gs)].map((m) => m[0]);
const attr = (tag: string, name: string): string | null => {
  const found = new RegExp(`\\s${name}="([^"]*)"`).exec(tag);
  return found ? unescape(found[1] ?? '') : null;
};
const table: Record<string, string> = STRINGS;

describe('the page texts', () => {
  const content = [...page.matchAll(/data-i18n="([^"]+)"[^>]*>([^<]*)</g)].map((m) => ({
    kind: 'text',
    key: m[1] ?? '',
    shown: unescape(m[2] ?? '').replace(/\s+/g, ' ').trim(),
  }));
  const attributes = tags.flatMap((tag) =>
    [
      { kind: 'tooltip', key: attr(tag, 'data-i18n-title'), shown: attr(tag, 'title') },
      { kind: 'placeholder', key: attr(tag, 'data-i18n-ph'), shown: attr(tag, 'placeholder') },
    ].flatMap(({ kind, key, shown }) => (key === null ? [] : [{ kind, key, shown }])),
  );

  it.each([...content, ...attributes])('the $kind of $key is the table text', ({ key, shown }) => {
    expect(table[key]).toBe(shown);
  });

  it('names texts and tooltips', () => {
    expect(content.length).toBeGreaterThan(5);
    expect(attributes.length).toBeGreaterThan(10);
  });
});
