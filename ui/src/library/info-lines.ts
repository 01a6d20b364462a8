// The INFO band: one line per selection, or info.empty without one.

import { slotNumber } from '../common/slots';
import { keyed, type UiText } from '../common/text';
import { decodeName, listName, presetColor } from '../preset';
import { infoDate, NO_DATE } from './date-text';
import type { LibraryEntry } from './files/library-store';
import type { Badge, SlotRow } from './slots/slot-row';

export interface InfoLine {
  readonly color: number | null;
  // Shown in bold.
  readonly name: string;
  // "DEVICE slot 007", or "LIBRARY " + file name + " — ".
  readonly where: string;
  // The library entry's date line: info.updated, or "—" without a date.
  readonly updated: UiText | null;
  readonly badges: readonly Badge[];
}

export function slotInfo(row: SlotRow): InfoLine {
  const where = `DEVICE slot ${slotNumber(row.slot)}`;
  return { color: row.color, name: row.name, where, updated: null, badges: row.badges };
}

export function entryInfo(entry: LibraryEntry, timeZone?: string): InfoLine {
  const date = infoDate(entry.modified_ms, timeZone);
  return {
    color: presetColor(entry.vps),
    name: listName(decodeName(entry.vps)),
    where: `LIBRARY ${entry.file_name} — `,
    updated: date === NO_DATE ? NO_DATE : keyed('info.updated', { date }),
    badges: [],
  };
}

// What the band shows without a selection.
export const INFO_EMPTY: UiText = keyed('info.empty');
