import { describe, expect, it } from 'vitest';

import { shownText, shownTexts } from '../common/text';
import { type SlotContent, changeNote, pedalSinceBackup } from './pedal-since-backup';

const sound = (n: number): number[] => Array.from({ length: 256 }, (_, i) => (i === 0 ? n : 0));
const stored = (slot: number, n: number): SlotContent => ({ slot, exists: true, image: sound(n) });
const empty = (slot: number): SlotContent => ({ slot, exists: false, image: sound(0) });

describe('the pedal against a backup set', () => {
  it.each([
    { name: 'the same sound', backup: stored(1, 5), pedal: stored(1, 5), change: null },
    { name: 'another sound', backup: stored(1, 5), pedal: stored(1, 6), change: 'differs' },
    { name: 'empty both times, whatever the bytes', backup: empty(1), pedal: { ...empty(1), image: sound(9) }, change: null },
    { name: 'empty at the backup, stored now', backup: empty(1), pedal: stored(1, 5), change: 'was-empty' },
    { name: 'stored at the backup, empty now', backup: stored(1, 5), pedal: empty(1), change: 'now-empty' },
    { name: "the backup's file missing", backup: { slot: 1, exists: true, image: null }, pedal: stored(1, 5), change: 'unknown' },
    { name: 'the slot not read', backup: stored(1, 5), pedal: { slot: 1, exists: true, image: null }, change: 'unknown' },
    { name: 'the slot not on the list', backup: stored(1, 5), pedal: stored(2, 5), change: 'unknown' },
  ])('lists a slot with $name as $change', ({ backup, pedal, change }) => {
    const { slots } = pedalSinceBackup([backup], [pedal]);
    expect(slots.map((s) => s.change)).toEqual(change === null ? [] : [change]);
  });

  it('gives both images of a listed slot, for its difference', () => {
    const { slots } = pedalSinceBackup([stored(4, 1)], [stored(4, 2)]);
    expect(slots).toEqual([{ slot: 4, change: 'differs', backup: sound(1), pedal: sound(2) }]);
  });

  it('sums up 128 slots of which 12 differ, 3 of them empty at the backup', () => {
    const backup = Array.from({ length: 128 }, (_, slot) => (slot < 3 ? empty(slot) : stored(slot, slot)));
    const pedal = backup.map((b) => (b.slot < 12 ? stored(b.slot, 200) : b));
    const result = pedalSinceBackup(backup, pedal);
    expect(result.slots.map((s) => s.slot)).toEqual([0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11]);
    expect(shownTexts(result.summary)).toBe('12 slots differ, 3 were empty');
  });

  it.each([
    { name: 'nothing changed', backup: [stored(0, 1)], pedal: [stored(0, 1)], text: 'No slot differs' },
    { name: 'one slot', backup: [empty(0), stored(1, 1)], pedal: [stored(0, 1), stored(1, 1)], text: '1 slot differs, 1 was empty' },
    {
      name: 'slots emptied and slots not compared',
      backup: [stored(0, 1), stored(1, 1), stored(2, 1), stored(3, 1)],
      pedal: [empty(0), empty(1), stored(2, 2)],
      text: '3 slots differ, 2 are empty now, 1 could not be compared',
    },
    { name: 'only slots not compared', backup: [stored(0, 1)], pedal: [], text: 'No slot differs, 1 could not be compared' },
  ])('sums up $name', ({ backup, pedal, text }) => {
    expect(shownTexts(pedalSinceBackup(backup, pedal).summary)).toBe(text);
  });

  it('notes why a slot is listed when it is not plainly another sound', () => {
    const notes = (['differs', 'was-empty', 'now-empty', 'unknown'] as const).map((c) => {
      const note = changeNote(c);
      return note === null ? null : shownText(note);
    });
    expect(notes).toEqual([null, 'empty at the backup', 'empty now', 'could not be compared']);
  });
});
