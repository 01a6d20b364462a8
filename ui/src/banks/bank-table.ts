// The footswitch bank table: three banks A-C, each mapping the three switches to slots. Position p of `assigns`
// is bank p div 3 and switch p mod 3, in the order C, L, R.

import { assignPosition, type Footswitch } from './footswitch';

export interface BankAssign {
  // 0-2 for A-C.
  readonly current_bank: number;
  readonly assigns: readonly number[];
}

export const BANK_LETTERS = ['A', 'B', 'C'] as const;

// bank_assign_write's currentBank that leaves the pedal's bank as it is.
export const KEEP_BANK = 255;

export interface BankWrite {
  readonly currentBank: number;
  readonly assigns: readonly number[];
}

export const bankLetter = (bank: number): string => BANK_LETTERS[bank] ?? '?';

export function slotAt(table: BankAssign, bank: number, fs: Footswitch): number | null {
  return table.assigns[assignPosition(bank, fs)] ?? null;
}

// A cell: that position gets the slot; the current bank stays (nothing is recalled or turned on).
export function assignWrite(table: BankAssign, bank: number, fs: Footswitch, slot: number): BankWrite {
  const p = assignPosition(bank, fs);
  return { currentBank: KEEP_BANK, assigns: table.assigns.map((s, i) => (i === p ? slot : s)) };
}

// A bank head: the same assigns with a new current bank.
export function bankSwitchWrite(table: BankAssign, bank: number): BankWrite {
  return { currentBank: bank, assigns: [...table.assigns] };
}

// The local table after the pedal took a write.
export function afterWrite(table: BankAssign, write: BankWrite): BankAssign {
  return {
    current_bank: write.currentBank === KEEP_BANK ? table.current_bank : write.currentBank,
    assigns: [...write.assigns],
  };
}

// Assigned slots whose meta is not cached yet, each once, in table order; read one by one after a new table.
export function missingMetas(table: BankAssign, cached: (slot: number) => boolean): number[] {
  return [...new Set(table.assigns)].filter((slot) => !cached(slot));
}
