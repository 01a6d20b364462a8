// One row of the device slot table (and of the slot picker): number, chip, name and badges.

import type { BankAssign } from '../banks/bank-table';
import { type Badge, slotBadges } from './badges';
import type { PresetMeta } from '../preset';
import { listName } from '../preset';
import { EMPTY_SLOT, slotNumber } from '../common/slots';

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
