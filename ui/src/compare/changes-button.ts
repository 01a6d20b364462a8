// The header's "What changed?": the sound being edited against what the unsaved mark compares it with (the
// baseline: the sound as last read or saved), under the name Overwrite would write to.

import { byId } from '../dom';
import { workingImage } from '../preset';
import type { Scope } from '../common/scope';
import { ui } from '../state';
import { openDiff } from './diff-dialog';
import { editedSide, storedSide } from './diff-side';

export function wireChangesButton(scope: Scope): void {
  scope.listen(byId('hdr-changes', HTMLButtonElement), 'click', () => {
    if (ui.editBuffer === null || ui.baseline === null) return;
    const file = ui.loadedLibraryFile;
    openDiff(
      storedSide(ui.baseline, file, ui.currentSlot),
      editedSide(workingImage(ui.editBuffer, ui.nameOverride), file),
    );
  });
}
