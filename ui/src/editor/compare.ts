// The A/B compare button: swaps the pedal's sound between the edit and the reference (the sound as loaded or last
// saved), so the player hears one against the other. Each swap is one undoable step.

import { byId } from '../dom';
import { type Image, workingImage } from '../preset';
import { log } from '../shell';
import { ui } from '../state';
import { t } from '../strings';
import { type Compare, compareFrom, compareSwap, showsReference } from './ab-compare';
import { writeSound } from './image-write';

let compare: Compare | null = null;
// The baseline the reference was taken from: when the baseline moves (a sync, a save), so does the reference.
let baselineSeen: Image | null = null;
let swapping = false;

export function resetCompare(reference: Image): void {
  compare = compareFrom(reference);
  refreshCompare();
}

function working(): number[] | null {
  return ui.editBuffer === null ? null : workingImage(ui.editBuffer, ui.nameOverride);
}

export function refreshCompare(): void {
  if (ui.baseline !== baselineSeen) {
    baselineSeen = ui.baseline;
    compare = ui.baseline === null ? null : compareFrom(ui.baseline);
  }
  const button = byId('edit-compare', HTMLButtonElement);
  const state = byId('edit-compare-state', HTMLSpanElement);
  const image = working();
  const onReference = compare !== null && image !== null && showsReference(compare, image);
  const canSwap = compare !== null && image !== null && (!onReference || compare.edited !== null) && !ui.sampleEditing;
  button.disabled = !canSwap || swapping;
  button.dataset.side = onReference ? 'a' : 'b';
  button.setAttribute('aria-pressed', String(onReference && compare?.edited !== null));
  // Say which side plays only once there is something to compare.
  const text = !canSwap ? '' : t(onReference ? 'edit.compare.a' : 'edit.compare.b');
  if (state.textContent !== text) state.textContent = text;
  byId('edit-compare-diff', HTMLButtonElement).disabled = compareSides() === null;
}

// A and B for "Show differences": the reference and the edit (the one playing, or the one put aside while A
// plays); null while there is no edit to compare.
export function compareSides(): { readonly a: Image; readonly b: Image } | null {
  const image = working();
  if (compare === null || image === null) return null;
  const edited = showsReference(compare, image) ? compare.edited : image;
  return edited === null ? null : { a: compare.reference, b: edited };
}

export async function swapCompare(): Promise<void> {
  if (ui.sampleEditing) {
    log('A/B compare refused: the pedal is sample editing');
    return;
  }
  const before = ui.editBuffer;
  const image = working();
  if (swapping || compare === null || before === null || image === null) return;
  const swap = compareSwap(compare, image);
  if (swap === null) return;
  swapping = true;
  refreshCompare();
  try {
    const after = { libFile: ui.loadedLibraryFile, name: null };
    const written = await writeSound({ image: swap.image, taken: null, what: 'A/B compare', after, dropStaging: false, record: 'compare' });
    if (written) compare = swap.compare;
  } finally {
    swapping = false;
    refreshCompare();
  }
}
