// When the sound shows as unsaved: the working image differs from what is stored of it. What is stored is the
// loaded library file's image, else the current slot's image as read from the pedal, else (nothing recalled, no
// file) the sound as it was found at the last sync. A state the pedal could not be asked about after a failed
// write is unsaved too: nothing on screen may claim it is stored.

import { type Image, imagesDiffer } from './image';
import { workingImage } from './working-image';

export interface StoredSound {
  readonly loadedLibraryFile: string | null;
  // The library files' images as this page loaded or wrote them.
  readonly libraryImages: ReadonlyMap<string, Image>;
  readonly currentSlot: number | null;
  // The slots' images as read from the pedal.
  readonly slotImages: ReadonlyMap<number, Image>;
  // The edit buffer as read at the last sync with a reset.
  readonly syncedImage: Image | null;
}

// The image the working image is compared with; null when it is not known (a loaded file whose image this page
// never saw). A current slot not read yet counts as the sound found at the sync: the read follows at once.
export function storedImage(s: StoredSound): Image | null {
  if (s.loadedLibraryFile !== null) return s.libraryImages.get(s.loadedLibraryFile) ?? null;
  if (s.currentSlot !== null) return s.slotImages.get(s.currentSlot) ?? s.syncedImage;
  return s.syncedImage;
}

export interface SoundFacts extends StoredSound {
  readonly editBuffer: Image | null;
  readonly nameOverride: string | null;
  // A write failed and what the pedal holds could not be read back.
  readonly stateUnknown: boolean;
}

export function soundUnsaved(s: SoundFacts): boolean {
  if (s.editBuffer === null) return false;
  if (s.stateUnknown) return true;
  const stored = storedImage(s);
  return stored === null || imagesDiffer(workingImage(s.editBuffer, s.nameOverride), stored);
}
