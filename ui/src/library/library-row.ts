// One row of the library table: chip, name, file name and modification date.

import { listDate } from './date-text';
import { listName, type PresetCodec } from './preset-codec';
import type { LibraryEntry } from './records';

export interface LibraryRow {
  readonly fileName: string;
  readonly color: number;
  readonly name: string;
  readonly date: string;
}

export function libraryRow(entry: LibraryEntry, codec: PresetCodec, timeZone?: string): LibraryRow {
  return {
    fileName: entry.file_name,
    color: codec.presetColor(entry.vps),
    name: listName(codec.decodeName(entry.vps)),
    date: listDate(entry.modified_ms, timeZone),
  };
}
