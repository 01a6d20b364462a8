import { describe, expect, it } from 'vitest';

import { lookup, type StringArgs, t } from './lookup';
import type { StringKey } from './table';
import { STRINGS } from './table';

const table = {
  plain: 'disconnected',
  one: 'connect failed: {err}',
  twice: '{n} of {n}',
  two: 'capture={cap}, canary={can}',
  braces: 'a {b} c',
};

describe('lookup', () => {
  it.each<{ name: string; key: string; args: StringArgs | undefined; text: string }>([
    { name: 'a plain text', key: 'plain', args: undefined, text: 'disconnected' },
    { name: 'a missing key as the key itself', key: 'no.such.key', args: undefined, text: 'no.such.key' },
    { name: 'a missing key with arguments', key: 'no.such.{n}', args: { n: 3 }, text: 'no.such.3' },
    { name: 'one placeholder', key: 'one', args: { err: 'not connected' }, text: 'connect failed: not connected' },
    { name: 'a repeated placeholder', key: 'twice', args: { n: 7 }, text: '7 of 7' },
    { name: 'two different placeholders', key: 'two', args: { cap: 1, can: 0 }, text: 'capture=1, canary=0' },
    { name: 'an unused argument ignored', key: 'one', args: { err: 'x', file: 'y' }, text: 'connect failed: x' },
    { name: 'a placeholder without argument kept', key: 'one', args: { file: 'y' }, text: 'connect failed: {err}' },
    { name: 'an argument holding braces not expanded again', key: 'two', args: { cap: '{can}', can: 5 }, text: 'capture={can}, canary=5' },
    { name: 'an argument holding its own placeholder', key: 'braces', args: { b: '{b}' }, text: 'a {b} c' },
    { name: 'a "$&" in an argument taken literally', key: 'one', args: { err: 'cost $& $1' }, text: 'connect failed: cost $& $1' },
  ])('gives $name', ({ key, args, text }) => {
    expect(lookup(table, key, args)).toBe(text);
  });

  it('does not take keys from the object prototype', () => {
    expect(lookup(table, 'toString')).toBe('toString');
    expect(lookup(table, 'one', Object.create({ err: 'inherited' }) as Record<string, string>)).toBe('connect failed: {err}');
  });
});

describe('the table', () => {
  // Keys used in code are checked by the compiler (`t` takes a StringKey); markup keys by the page-texts test.
  it('gives every key a text', () => {
    for (const [key, text] of Object.entries(STRINGS)) expect(text, key).not.toBe('');
  });

  it.each<{ key: StringKey; args: StringArgs | undefined; text: string }>([
    { key: 'restore.file_missing', args: undefined, text: ' (file missing)' },
    { key: 'hdr.diag.title', args: { cap: 2, can: 9 }, text: 'Pedal self-check detected anomalies (capture=2, canary=9). Please report this — the details help fix a rare firmware issue.' },
    { key: 'upd.msg', args: { v: '0.2.0', cur: '0.1.7' }, text: 'A new version 0.2.0 is available (you have 0.1.7). Update and restart now? Your current sound is safe — it lives on the pedal.' },
    { key: 'lib.note.place', args: { name: 'LEAD', n: 4 }, text: 'Write “LEAD” into slot 4' },
  ])('fills $key', ({ key, args, text }) => {
    expect(t(key, args)).toBe(text);
  });
});
