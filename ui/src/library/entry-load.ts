// Load of a library entry into the pedal's current sound (the pane's Load, a double-click, Enter): the sound
// then shows as unsaved against the pedal's slot until it is saved, and one undo step takes it back.

import { loadImage } from '../editor';
import { log, reportFailure } from '../shell';
import { ui } from '../state';
import type { LibraryEntry } from './records';

export async function loadEntry(entry: LibraryEntry): Promise<void> {
  if (ui.editBuffer === null) return;
  if (ui.sampleEditing) {
    reportFailure('load refused: the pedal is sample editing');
    return;
  }
  if (await loadImage(entry.vps, entry.file_name)) log(`LOAD ${entry.file_name}`);
}
