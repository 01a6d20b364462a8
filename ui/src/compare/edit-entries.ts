// The difference dialog opened from the EDIT page: the header's "What changed?" (the sound being edited against
// what the unsaved mark compares it with, the baseline, under the name Overwrite would write to) and A/B's
// "Show differences".

import { keyed } from '../common/text';
import { byId } from '../dom';
import { compareSides } from '../editor';
import { workingImage } from '../preset';
import type { Scope } from '../common/scope';
import { ui } from '../state';
import { openDiff } from './diff-dialog';
import { editedSide, namedSide, storedSide } from './diff-side';

export function wireEditEntries(scope: Scope): void {
  scope.listen(byId('hdr-changes', HTMLButtonElement), 'click', () => {
    if (ui.editBuffer === null || ui.baseline === null) return;
    const file = ui.loadedLibraryFile;
    openDiff(
      storedSide(ui.baseline, file, ui.currentSlot),
      editedSide(workingImage(ui.editBuffer, ui.nameOverride), file),
    );
  });
  scope.listen(byId('edit-compare-diff', HTMLButtonElement), 'click', () => {
    const sides = compareSides();
    if (sides === null) return;
    const file = ui.loadedLibraryFile;
    openDiff(namedSide(sides.a, keyed('diff.source.ab_a'), file), namedSide(sides.b, keyed('diff.source.ab_b'), file));
  });
}
