// What these pages need of a preset image: its name for display, a copy with a new name, and its colour. The
// preset module provides them (decodeName, encodeName, presetColor); the pages take them as an argument so that
// the name rule lives in one place.

export type Image = readonly number[];

export interface PresetCodec {
  // Trailing 0x00 and 0x20 dropped, bytes outside 0x20-0x7E shown as "·"; "" for a nameless preset.
  readonly decodeName: (image: Image) => string;
  // A copy with bytes 180-219 rewritten from the name; no other byte changes.
  readonly encodeName: (image: Image, name: string) => number[];
  // RGB565 from bytes 220 (high) and 221.
  readonly presetColor: (image: Image) => number;
}

export const UNNAMED = '(unnamed)';
export const EMPTY_SLOT = '(empty)';

// A name for lists: the decoded name, or "(unnamed)".
export const listName = (name: string): string => (name === '' ? UNNAMED : name);

// A name to derive a file name from: the decoded name, or "preset".
export const fileNameSeed = (name: string): string => (name === '' ? 'preset' : name);

// A slot as the pedal shows it: three digits, "007".
export const slotNumber = (slot: number): string => String(slot).padStart(3, '0');
