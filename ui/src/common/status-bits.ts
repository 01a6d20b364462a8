// The pedal's status byte (status_read and every scope frame): bit 7 says the rest is valid; bits 0-1 the
// active footswitch, bit 2 bypassed, bit 3 the sample-editing screen.

import type { Footswitch } from '../banks';

export interface StatusBits {
  readonly footswitch: Footswitch | null;
  readonly bypassed: boolean;
  readonly sampleEditing: boolean;
}

export const NO_STATUS: StatusBits = { footswitch: null, bypassed: false, sampleEditing: false };

const SWITCHES: readonly (Footswitch | null)[] = ['L', 'C', 'R', null];

export function decodeStatus(state: number): StatusBits {
  if ((state & 0x80) === 0) return NO_STATUS;
  return {
    footswitch: SWITCHES[state & 0x03] ?? null,
    bypassed: (state & 0x04) !== 0,
    sampleEditing: (state & 0x08) !== 0,
  };
}

// preset_recall's `footswitch` counts the switches as the status bits do.
export const switchNumber = (fs: Footswitch): number => SWITCHES.indexOf(fs);

// status_read's slot: 255 means nothing was recalled since power-up.
export function slotFromStatus(slot: number): number | null {
  return slot === 255 ? null : slot;
}
