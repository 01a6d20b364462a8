// The rows and INFO lines of the LIBRARY page: badges, and the slot and library rows themselves. Texts from the
// pedal or from files go in as text, never as markup.

import { chip, element } from '../common/elements';
import { shownText } from '../common/text';
import type { LibraryRow } from './files/library-row';
import type { Badge, SlotRow } from './slots/slot-row';

// The current slot's badge stands out from the bank ones.
const isEditing = (b: Badge): boolean => typeof b.text !== 'string' && b.text.key === 'badge.editing';

export function badge(b: Badge, kind = isEditing(b) ? 'editing' : ''): HTMLSpanElement {
  const el = element('span', `slot-badge${kind ? ` ${kind}` : ''}`, shownText(b.text));
  if (b.title !== null) el.title = shownText(b.title);
  return el;
}

export function badgeBox(badges: readonly HTMLElement[]): HTMLSpanElement {
  const box = element('span', 'row-badges');
  box.append(...badges);
  return box;
}

export function slotRowElement(row: SlotRow, extra: readonly HTMLElement[] = []): HTMLDivElement {
  const el = element('div', row.color === null ? 'slot-row empty' : 'slot-row');
  el.append(
    element('span', 'row-num', row.number),
    chip(row.color),
    element('span', 'row-name', row.name),
    badgeBox([...row.badges.map((b) => badge(b)), ...extra]),
  );
  return el;
}

export function libraryRowElement(row: LibraryRow, marks: readonly HTMLElement[] = []): HTMLDivElement {
  const el = element('div', 'lib-row');
  const file = element('span', 'row-file', row.fileName);
  file.title = row.fileName;
  el.append(chip(row.color), element('span', 'row-name', row.name));
  if (marks.length > 0) el.append(badgeBox(marks));
  el.append(file, element('span', 'row-date', row.date));
  return el;
}
