// The badges of a slot (slot rows, picker rows, INFO): "EDITING" on the current slot, and "BANK A-C" and the
// like for each bank position that holds it.

import { type BankAssign, bankLetter } from '../banks/bank-table';
import { FOOTSWITCH_NAMES, positionSwitch } from '../banks/footswitch';
import { keyed, type UiText } from '../common/text';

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
