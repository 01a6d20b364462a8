import { describe, expect, it } from 'vitest';

import { imagesDiffer, presetColor } from './image';
import { decodeName, encodeName } from './name';
import { isUnsaved, workingImage } from './working-image';

// An image whose name bytes are `name` (numbers or a text), the rest zero but for a marker around the name.
function image(name: readonly number[] | string): number[] {
  const bytes = typeof name === 'string' ? Array.from(name, (c) => c.charCodeAt(0)) : name;
  const out = Array.from({ length: 256 }, (_, i) => (i < 180 || i > 219 ? i % 7 : 0));
  bytes.forEach((b, i) => (out[180 + i] = b));
  return out;
}

describe('decodeName', () => {
  it.each([
    { name: 'plain', bytes: 'LEAD 1', text: 'LEAD 1' },
    { name: 'trailing spaces and zeros dropped', bytes: [65, 32, 66, 32, 32, 0, 32, 0], text: 'A B' },
    { name: 'interior zero kept as a dot', bytes: [65, 0, 66], text: 'A·B' },
    { name: 'bytes outside 32-126 as dots', bytes: [0xb7, 127, 31, 200, 65], text: '····A' },
    { name: 'all spaces as empty', bytes: Array<number>(40).fill(32), text: '' },
    { name: 'all zero as empty', bytes: [], text: '' },
    { name: 'forty characters, not the colour bytes', bytes: 'X'.repeat(40), text: 'X'.repeat(40) },
  ])('reads $name', ({ bytes, text }) => {
    expect(decodeName(image(bytes))).toBe(text);
  });
});

describe('encodeName', () => {
  it('writes code AND 127, zero-fills to 40 bytes and touches nothing else', () => {
    const before = image('OLD NAME IS LONGER');
    const after = encodeName(before, 'Aé');
    expect(after.slice(180, 184)).toEqual([65, 0xe9 & 127, 0, 0]);
    expect(after.slice(182, 220).every((b) => b === 0)).toBe(true);
    after.forEach((b, i) => {
      if (i < 180 || i > 219) expect(b).toBe(before[i]);
    });
    expect(before.slice(180, 183)).toEqual([79, 76, 68]); // the input stays as it was
  });

  it('cuts a name past 40 characters', () => {
    const after = encodeName(image(''), 'Y'.repeat(45));
    expect(decodeName(after)).toBe('Y'.repeat(40));
    expect(after[220]).toBe(image('')[220]);
  });
});

describe('workingImage', () => {
  const odd = image([65, 0xb7, 66, 200]); // shows "A·B·"

  it.each([
    { name: 'no override: the buffer itself', override: null, bytes: [65, 0xb7, 66, 200] },
    { name: 'the shown name unedited: its bytes kept', override: 'A·B·', bytes: [65, 0xb7, 66, 200] },
    { name: 'a typed name: encoded', override: 'AB', bytes: [65, 66, 0, 0] },
  ])('with $name', ({ override, bytes }) => {
    expect(workingImage(odd, override).slice(180, 184)).toEqual(bytes);
  });

  it.each([
    { name: 'nothing typed', override: null, unsaved: false },
    { name: 'the same name typed back', override: 'A·B·', unsaved: false },
    { name: 'a new name', override: 'AB', unsaved: true },
  ])('is unsaved against its own baseline: $name', ({ override, unsaved }) => {
    expect(isUnsaved(odd, override, [...odd])).toBe(unsaved);
  });

  it('is unsaved when a parameter byte differs from the baseline', () => {
    const changed = [...odd];
    changed[3] = 99;
    expect(isUnsaved(changed, null, odd)).toBe(true);
    expect(isUnsaved(changed, null, null)).toBe(false);
  });
});

describe('image fields', () => {
  it.each([
    { high: 0xf8, low: 0x00, color: 0xf800 },
    { high: 0x07, low: 0xe0, color: 0x07e0 },
    { high: 0xff, low: 0xff, color: 0xffff },
  ])('colour $color from bytes 220 and 221', ({ high, low, color }) => {
    const img = image('');
    img[220] = high;
    img[221] = low;
    expect(presetColor(img)).toBe(color);
  });

  it('compares images byte for byte', () => {
    expect(imagesDiffer(image('A'), image('A'))).toBe(false);
    expect(imagesDiffer(image('A'), image('B'))).toBe(true);
    expect(imagesDiffer(image('A'), image('A').slice(0, 255))).toBe(true);
  });
});
