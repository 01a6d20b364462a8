// A version written back into the slot the header shows is what that slot now holds: the unsaved mark compares
// the sound with it from then on (as after a save).

import type { Image } from '../preset';
import { setBaseline, ui } from '../state';

export function slotNowHolds(slot: number, image: Image): void {
  if (slot === ui.currentSlot) setBaseline(image);
}
