import { describe, expect, it } from 'vitest';

import { shownText } from '../common/text';
import { editedSide, fileSide, namedSide, slotSide, storedSide, takeConfirm, takeInto } from './diff-side';

const image = Array<number>(256).fill(0);

describe('where "Take this" writes', () => {
  it.each([
    ['a file into a slot', fileSide('BIG_SAW.vps', image), slotSide(12, image), { kind: 'slot', slot: 12 }],
    ['a slot into a file', slotSide(12, image), fileSide('BIG_SAW.vps', image), { kind: 'file', file: 'BIG_SAW.vps' }],
    ['a slot into another slot', slotSide(3, image), slotSide(4, image), { kind: 'slot', slot: 4 }],
    ['the edit into the current slot', editedSide(image, null), storedSide(image, null, 7), { kind: 'slot', slot: 7 }],
    ['the edit into the loaded file', editedSide(image, 'A.vps'), storedSide(image, 'A.vps', 7), { kind: 'file', file: 'A.vps' }],
    ['anything into the edited sound', storedSide(image, null, 7), editedSide(image, null), null],
    ['a slot into A/B memory', slotSide(1, image), namedSide(image, 'A', null), null],
    ['the edit into a sound kept nowhere', editedSide(image, null), storedSide(image, null, null), null],
    ['a slot into itself', slotSide(9, image), slotSide(9, image), null],
    ['a file into itself', fileSide('X.vps', image), fileSide('X.vps', image), null],
  ])('%s', (_, from, other, into) => {
    expect(takeInto(from, other)).toEqual(into);
  });

  it('asks before overwriting, naming the slot or the file', () => {
    expect(shownText(takeConfirm({ kind: 'slot', slot: 5 }))).toContain('slot 005');
    expect(shownText(takeConfirm({ kind: 'file', file: 'PAD.vps' }))).toContain('“PAD.vps”');
  });
});

describe('the stored side is what Overwrite would replace', () => {
  it.each([
    ['the loaded file first', 'A.vps', 7, 'stored · A.vps', 'A.vps'],
    ['else the current slot', null, 7, 'stored · 007', null],
    ['else nowhere', null, null, 'as last read', null],
  ])('%s', (_, file, slot, source, hearFile) => {
    const side = storedSide(image, file, slot);
    expect(shownText(side.source)).toBe(source);
    expect(side.hearFile).toBe(hearFile);
  });
});
