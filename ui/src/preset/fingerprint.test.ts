import { describe, expect, it } from 'vitest';

import { fingerprint, sameSound } from './fingerprint';
import { encodeName } from './name';

const base = (): number[] => Array.from({ length: 256 }, (_, i) => (i * 37) % 256);

const changed = (at: number, value: number): number[] => {
  const image = base();
  image[at] = value;
  return image;
};

describe('fingerprint', () => {
  it.each([
    { name: 'a new name', image: encodeName(base(), 'BIG SAW') },
    { name: 'the first name byte', image: changed(180, 1) },
    { name: 'the last name byte', image: changed(219, 1) },
  ])('ignores $name', ({ image }) => {
    expect(fingerprint(image)).toBe(fingerprint(base()));
    expect(sameSound(image, base())).toBe(true);
  });

  it('counts every byte outside the name', () => {
    const outside = Array.from({ length: 256 }, (_, i) => i).filter((i) => i < 180 || i > 219);
    const differing = outside.filter((i) => fingerprint(changed(i, (base()[i] ?? 0) ^ 1)) !== fingerprint(base()));
    expect(differing).toEqual(outside);
  });

  it('tells apart sounds whose bytes trade places', () => {
    const a = changed(0, 1);
    a[1] = 2;
    const b = changed(0, 2);
    b[1] = 1;
    expect(sameSound(a, b)).toBe(false);
  });

  it('keeps images of other lengths apart from a full one', () => {
    expect(sameSound(base().slice(0, 255), base())).toBe(false);
  });
});
