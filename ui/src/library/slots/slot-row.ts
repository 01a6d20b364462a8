// One row of the device slot table (and of the slot picker and INFO): number, chip, name and badges. The
// badges: "EDITING" on the current slot, and "BANK A-C" and the like for each bank position that holds it.

import { type BankAssign, bankLetter, FOOTSWITCH_NAMES, positionSwitch } from '../../banks';
import { EMPTY_SLOT, slotNumber } from '../../common/slots';
import { keyed, type UiText } from '../../common/text';
import { listName, type PresetMeta } from '../../preset';

export interface Badge {
  readonly text: UiText;
  readonly title: UiText | null;
}

export function slotBadges(slot: number, currentSlot: number | null, table: BankAssign | null): Badge[] {
  const badges: Badge[] = slot === currentSlot ? [{ text: keyed('badge.editing'), title: null }] : [];
  table?.assigns.forEach((assigned, p) => {
    if (assigned !== slot) return;
    const { bank, fs } = positionSwitch(p);
    badges.push({
      text: `BANK ${bankLetter(bank)}-${fs}`,
      title: keyed('badge.bank.title', { bank: bankLetter(bank), fs: FOOTSWITCH_NAMES[fs] }),
    });
  });
  return badges;
}

export interface SlotRow {
  readonly slot: number;
  readonly number: string;
  // RGB565 for the chip; null draws it transparent.
  readonly color: number | null;
  readonly name: string;
  readonly badges: readonly Badge[];
}

// "(empty)" for an empty slot, "(unnamed)" for a stored preset without a name.
export const slotName = (meta: PresetMeta): string => (meta.exists ? listName(meta.name) : EMPTY_SLOT);

export function slotRow(meta: PresetMeta, currentSlot: number | null, table: BankAssign | null): SlotRow {
  return {
    slot: meta.slot,
    number: slotNumber(meta.slot),
    color: meta.exists ? meta.color : null,
    name: slotName(meta),
    badges: slotBadges(meta.slot, currentSlot, table),
  };
}
