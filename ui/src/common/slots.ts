// The pedal's 128 preset slots as every page names them.

import { type Check, isCount } from './record';

export const SLOT_COUNT = 128;

export const isSlot: Check<number> = (v): v is number => isCount(v) && v < SLOT_COUNT;

export const allSlots = (): number[] => Array.from({ length: SLOT_COUNT }, (_, slot) => slot);

// A slot as the pedal shows it: three digits, "007".
export const slotNumber = (slot: number): string => String(slot).padStart(3, '0');

// A slot that holds no preset, in every list of slots.
export const EMPTY_SLOT = '(empty)';
