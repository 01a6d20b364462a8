// A/B compare: swap between the sound being edited and the reference (the sound as loaded or last saved). Each swap
// is one whole-image write, recorded as a "compare" buffer step, so undo takes it back like any other.
//
// Which side is showing is read from the sound itself: the reference when the working image equals it. Undoing a
// swap therefore needs no bookkeeping here, and an edit made while on the reference makes that the edited side.

import { type Image, imageDiff } from './image-diff';

export interface Compare {
  // The baseline: reset whenever the baseline moves (sync with a reset, save).
  readonly reference: number[];
  // The edited sound put aside by the last swap to the reference; null before any swap.
  readonly edited: number[] | null;
}

export function compareFrom(baseline: Image): Compare {
  return { reference: Array.from(baseline), edited: null };
}

export function showsReference(c: Compare, working: Image): boolean {
  return imageDiff(c.reference, working).length === 0;
}

export interface Swap {
  readonly compare: Compare;
  // What to write with edit_buffer_write; the name override then becomes none, since the image carries its name.
  readonly image: number[];
}

// null when there is nothing to swap to (the working image is the reference and no edited sound was put aside).
export function compareSwap(c: Compare, working: Image): Swap | null {
  if (!showsReference(c, working)) {
    return { compare: { ...c, edited: Array.from(working) }, image: c.reference };
  }
  return c.edited ? { compare: c, image: c.edited } : null;
}
