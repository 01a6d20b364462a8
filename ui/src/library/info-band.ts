// The INFO band: a line for the selected slot and one for the selected library entry, or a hint without either.

import { chip, element } from '../common/elements';
import { shownText } from '../common/text';
import { byId } from '../dom';
import type { PresetMeta } from '../preset';
import { ui } from '../state';
import type { LibraryEntry } from './files/library-store';
import { entryInfo, INFO_EMPTY, type InfoLine, slotInfo } from './info-lines';
import { badge, badgeBox } from './row-parts';
import { slotRow } from './slots/slot-row';

function line(info: InfoLine): HTMLDivElement {
  const el = element('div', 'info-line');
  const where = element('span', 'info-where', info.where);
  if (info.updated !== null) where.append(shownText(info.updated));
  el.append(chip(info.color), element('strong', 'info-name', info.name), where, badgeBox(info.badges.map((b) => badge(b))));
  return el;
}

export function drawInfo(slot: PresetMeta | null, entry: LibraryEntry | null): void {
  const lines: HTMLElement[] = [];
  if (slot !== null) lines.push(line(slotInfo(slotRow(slot, ui.currentSlot, ui.bankAssign))));
  if (entry !== null) lines.push(line(entryInfo(entry)));
  if (lines.length === 0) lines.push(element('p', 'info-empty', shownText(INFO_EMPTY)));
  byId('info-body', HTMLDivElement).replaceChildren(...lines);
}
