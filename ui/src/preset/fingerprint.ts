// A sound's identity regardless of its name: the image without bytes 180-219. Renaming a preset keeps its
// fingerprint; any other byte changes it.

import { type Image, NAME_LENGTH, NAME_OFFSET } from './image';

// The 216 other bytes themselves, one character each: a Map key as compact as a hash, and two sounds have the
// same key only when they are the same sound, so equal keys need no second look at the bytes.
export type Fingerprint = string;

export function fingerprint(image: Image): Fingerprint {
  return String.fromCharCode(...image.slice(0, NAME_OFFSET), ...image.slice(NAME_OFFSET + NAME_LENGTH));
}

export const sameSound = (a: Image, b: Image): boolean => fingerprint(a) === fingerprint(b);
