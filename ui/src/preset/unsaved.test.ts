import { describe, expect, it } from 'vitest';

import { encodeName } from './name';
import { type SoundFacts, soundUnsaved } from './unsaved';

const RES = 20;
const sound = (res: number): number[] => {
  const image = encodeName(new Array<number>(256).fill(0), 'GLASS PAD');
  image[RES] = res;
  return image;
};

const NOTHING: SoundFacts = {
  editBuffer: sound(20),
  nameOverride: null,
  loadedLibraryFile: null,
  libraryImages: new Map(),
  currentSlot: null,
  slotImages: new Map(),
  syncedImage: sound(20),
  stateUnknown: false,
};

interface Case {
  readonly name: string;
  readonly facts: Partial<SoundFacts>;
  readonly unsaved: boolean;
}

const CASES: readonly Case[] = [
  { name: 'no sound: nothing to mark', facts: { editBuffer: null, stateUnknown: true }, unsaved: false },
  // The slot as the pedal stores it, not the buffer read at the sync: an edit the pedal kept over a reconnect shows.
  { name: 'slot recalled, untouched', facts: { currentSlot: 0, slotImages: new Map([[0, sound(20)]]) }, unsaved: false },
  {
    name: 'slot edited before a reconnect',
    facts: { editBuffer: sound(69), syncedImage: sound(69), currentSlot: 0, slotImages: new Map([[0, sound(20)]]) },
    unsaved: true,
  },
  {
    name: 'slot edited on the pedal',
    facts: { editBuffer: sound(21), currentSlot: 0, slotImages: new Map([[0, sound(20)]]) },
    unsaved: true,
  },
  {
    name: 'a typed name not yet stored',
    facts: { nameOverride: 'OTHER', currentSlot: 0, slotImages: new Map([[0, sound(20)]]) },
    unsaved: true,
  },
  {
    name: 'slot not read yet: the sound as found',
    facts: { currentSlot: 3, slotImages: new Map([[0, sound(69)]]) },
    unsaved: false,
  },
  {
    name: 'library file loaded, untouched, over a slot that differs',
    facts: {
      editBuffer: sound(69),
      currentSlot: 0,
      slotImages: new Map([[0, sound(20)]]),
      loadedLibraryFile: 'pad.vps',
      libraryImages: new Map([['pad.vps', sound(69)]]),
    },
    unsaved: false,
  },
  {
    name: 'library file loaded and edited',
    facts: { editBuffer: sound(70), loadedLibraryFile: 'pad.vps', libraryImages: new Map([['pad.vps', sound(69)]]) },
    unsaved: true,
  },
  { name: 'library file this page never saw', facts: { loadedLibraryFile: 'pad.vps' }, unsaved: true },
  { name: 'nothing recalled, untouched', facts: {}, unsaved: false },
  { name: 'nothing recalled, edited', facts: { editBuffer: sound(21) }, unsaved: true },
  {
    name: 'unknown after a failed write, even when equal',
    facts: { stateUnknown: true, currentSlot: 0, slotImages: new Map([[0, sound(20)]]) },
    unsaved: true,
  },
];

describe('soundUnsaved', () => {
  it.each(CASES)('$name', ({ facts, unsaved }) => {
    expect(soundUnsaved({ ...NOTHING, ...facts })).toBe(unsaved);
  });
});
