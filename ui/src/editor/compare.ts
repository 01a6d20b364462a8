// The A/B compare button: swaps the pedal's sound between the edit and the reference (the sound as loaded or last
// saved), so the player hears one against the other. Each swap is one undoable step.

import { byId } from '../dom';
import { type Image, imagesDiffer, workingImage } from '../preset';
import { log } from '../shell';
import { ui } from '../state';
import { t } from '../strings';
import { type Compare, compareFrom, compareSwap, showsReference } from './ab-compare';
import { writeSound } from './image-write';

let compare: Compare | null = null;
// The baseline the reference was taken from: when the stored sound changes (a recall, a save), so does the
// reference. A baseline gone with the pedal is no change: the same sound back after a cable glitch keeps A/B.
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
  const baseline = ui.baseline;
  if (baseline !== null && baseline !== baselineSeen) {
    if (baselineSeen === null || imagesDiffer(baseline, baselineSeen)) compare = compareFrom(baseline);
    baselineSeen = baseline;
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

// The two sounds of the compare, for the explorer's morph: A the reference, B the edit (the one put aside while A
// plays). null until there is an edit that differs from A.
export function compareEnds(): { a: number[]; b: number[] } | null {
  const image = working();
  if (compare === null || image === null) return null;
  const b = showsReference(compare, image) ? compare.edited : image;
  return b === null ? null : { a: [...compare.reference], b: [...b] };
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
