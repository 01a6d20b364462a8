// Writes of one slot the page made, told to whoever offers to take them back (the status line's "Undo"). A
// write of many slots at once (Restore ALL) is not told: its way back is the History view.

import { Emitter } from './emitter';

export const slotWrites = new Emitter<{ written: [slot: number, op: string] }>();

export const noteSlotWrite = (slot: number, op: string): void => {
  slotWrites.emit('written', slot, op);
};
