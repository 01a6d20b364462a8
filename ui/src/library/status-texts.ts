// The fixed status texts of the page's sequential runs over the 128 slots.

export const SLOT_COUNT = 128;

export const slotListing = (slot: number): string => `${slot}/${SLOT_COUNT}…`;
export const slotListFailed = (slot: number): string => `failed at ${slot}`;
export const pickerLoading = (slot: number): string => `loading ${slot}/${SLOT_COUNT}…`;
export const pickerLoadFailed = (slot: number): string => `load failed at slot ${slot}`;
export const backupReading = (slot: number): string => `reading ${slot}/${SLOT_COUNT}…`;
export const backupDone = (stamp: string): string => `OK → ${stamp}`;
export const LIST_FAILED = 'list failed';
export const FAILED = 'failed';
export const readFailed = (error: string): string => `read failed: ${error}`;
