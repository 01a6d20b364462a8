import { describe, expect, it } from 'vitest';

import { shownText, type UiText } from '../common/text';
import { encodeName } from '../preset';
import { type Place, alsoAt, findDuplicates, keepOne, keepOneConfirm, nameClashMark } from './duplicates';

// Sound n under a name: byte 0 and byte 255 tell the sounds apart.
const sound = (n: number, name: string): number[] => {
  const image = Array<number>(256).fill(0);
  image[0] = n;
  image[255] = n * 3;
  return encodeName(image, name);
};

const slot = (n: number): Place => ({ kind: 'slot', slot: n });
const file = (fileName: string): Place => ({ kind: 'file', fileName });
const texts = (list: readonly UiText[]): string[] => list.map(shownText);

describe('the same sound in several places', () => {
  const d = findDuplicates(
    [
      { slot: 12, image: sound(1, 'SAW') },
      { slot: 5, image: sound(2, 'PAD') },
      { slot: 3, image: sound(1, 'BIG SAW') },
    ],
    [
      { fileName: 'OTHER.vps', image: sound(3, 'OTHER') },
      { fileName: 'BIG_SAW.vps', image: sound(1, 'BIG SAW') },
    ],
  );

  it('groups places by sound, whatever their names, slots first', () => {
    expect(d.groups.map((g) => g.places)).toEqual([[slot(3), slot(12), file('BIG_SAW.vps')]]);
  });

  it.each([
    { place: slot(12), also: ['= slot 003', '= BIG_SAW.vps'] },
    { place: file('BIG_SAW.vps'), also: ['= slot 003', '= slot 012'] },
    { place: slot(5), also: [] },
    { place: file('OTHER.vps'), also: [] },
  ])('tells where else the sound of $place is', ({ place, also }) => {
    expect(texts(alsoAt(d, place))).toEqual(also);
  });

  it('names a few places and counts the rest', () => {
    const many = findDuplicates(
      [0, 1, 2, 3, 4].map((n) => ({ slot: n, image: sound(7, '') })),
      [{ fileName: 'X.vps', image: sound(7, 'X') }],
    );
    expect(texts(alsoAt(many, slot(0)))).toEqual(['= slot 001', '= slot 002', '= slot 003', '+2 more']);
    expect(texts(alsoAt(many, file('X.vps'), 5))).toEqual(['= slot 000', '= slot 001', '= slot 002', '= slot 003', '= slot 004']);
  });
});

describe('same name, different sound', () => {
  const d = findDuplicates(
    [
      { slot: 7, image: sound(1, 'LEAD') },
      { slot: 8, image: sound(2, '') },
    ],
    [
      { fileName: 'LEAD.vps', image: sound(9, 'LEAD') },
      { fileName: 'LEAD_COPY.vps', image: sound(1, 'LEAD') },
      { fileName: 'NAMELESS.vps', image: sound(4, '') },
      { fileName: 'lead.vps', image: sound(5, 'lead') },
    ],
  );

  it('pairs a slot only with the same-named files of another sound', () => {
    expect(d.clashes).toEqual([{ slot: 7, fileName: 'LEAD.vps', name: 'LEAD' }]);
  });

  it.each([
    { place: slot(7), mark: 'same name, different sound' },
    { place: file('LEAD.vps'), mark: 'same name, different sound' },
    { place: file('LEAD_COPY.vps'), mark: null },
    // Every nameless sound reads "(unnamed)": that is no shared name.
    { place: slot(8), mark: null },
    { place: file('NAMELESS.vps'), mark: null },
  ])('marks $place', ({ place, mark }) => {
    const text = nameClashMark(d, place);
    expect(text === null ? null : shownText(text)).toBe(mark);
  });
});

describe('Keep one', () => {
  const d = findDuplicates(
    [{ slot: 3, image: sound(1, 'A') }],
    ['A.vps', 'B.vps', 'C.vps'].map((fileName) => ({ fileName, image: sound(1, 'A') })),
  );
  const group = d.groups[0];
  if (!group) throw new Error('no group');

  it('deletes the group\'s other files, never a slot', () => {
    const plan = keepOne(group, 'B.vps');
    expect(plan).toEqual({ keep: 'B.vps', remove: ['A.vps', 'C.vps'] });
    expect(plan && shownText(keepOneConfirm(plan))).toBe('Keep “B.vps” and delete the 2 other files with the same sound?');
  });

  it('deletes nothing when the file to keep is not in the group', () => {
    expect(keepOne(group, 'D.vps')).toBeNull();
  });

  it('asks about the one other file', () => {
    const pair = findDuplicates([], [{ fileName: 'A.vps', image: sound(1, '') }, { fileName: 'B.vps', image: sound(1, '') }]);
    const plan = pair.groups[0] && keepOne(pair.groups[0], 'A.vps');
    expect(plan && shownText(keepOneConfirm(plan))).toBe('Keep “A.vps” and delete the other file with the same sound?');
  });
});
