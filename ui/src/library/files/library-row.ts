// One row of the library table: chip, name, file name and modification date.

import { decodeName, listName, presetColor } from '../../preset';
import { listDate } from '../date-text';
import type { LibraryEntry } from './library-store';

export interface LibraryRow {
  readonly fileName: string;
  readonly color: number;
  readonly name: string;
  readonly date: string;
}

export function libraryRow(entry: LibraryEntry, timeZone?: string): LibraryRow {
  return {
    fileName: entry.file_name,
    color: presetColor(entry.vps),
    name: listName(decodeName(entry.vps)),
    date: listDate(entry.modified_ms, timeZone),
  };
}
