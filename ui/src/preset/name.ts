// The name in bytes 180-219 of an image: decoded for display, encoded when the user gives a new one.

import { type Image, NAME_LENGTH, NAME_OFFSET } from './image';

// Trailing 0 and 32 bytes are dropped; 32-126 show as themselves, any other byte as "·".
export function decodeName(image: Image): string {
  const bytes = image.slice(NAME_OFFSET, NAME_OFFSET + NAME_LENGTH);
  let end = bytes.length;
  while (end > 0 && (bytes[end - 1] === 0 || bytes[end - 1] === 32)) end--;
  let name = '';
  for (const b of bytes.slice(0, end)) name += b >= 32 && b <= 126 ? String.fromCharCode(b) : '·';
  return name;
}

export const UNNAMED = '(unnamed)';

// A name for lists: the decoded name, or "(unnamed)".
export const listName = (name: string): string => (name === '' ? UNNAMED : name);

// A name to derive a file name from: the decoded name, or "preset".
export const fileNameSeed = (name: string): string => (name === '' ? 'preset' : name);

// A copy of the image with the name written in: each character's code AND 127, at most 40, zero-filled.
export function encodeName(image: Image, name: string): number[] {
  const out = [...image];
  for (let i = 0; i < NAME_LENGTH; i++) {
    out[NAME_OFFSET + i] = i < name.length ? name.charCodeAt(i) & 127 : 0;
  }
  return out;
}
