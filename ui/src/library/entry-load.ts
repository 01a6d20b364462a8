// Load of a library entry into the pedal's current sound (the pane's Load, a double-click, Enter): the sound
// then shows as unsaved against the pedal's slot until it is saved, and one undo step takes it back.

import { errorText } from '../error-text';
import { invoke } from '../ipc';
import { hooks, log, reportFailure, resync } from '../shell';
import { batch, setBufferWrittenByUi, setLoadedLibraryFile, setNameOverride, ui } from '../state';
import type { LibraryEntry } from './records';

export async function loadEntry(entry: LibraryEntry): Promise<void> {
  if (ui.editBuffer === null) return;
  if (ui.sampleEditing) {
    reportFailure('load refused: the pedal is sample editing');
    return;
  }
  try {
    await invoke('edit_buffer_write', { vps: entry.vps });
  } catch (e) {
    reportFailure(`load failed: ${errorText(e)}`);
    return;
  }
  hooks.libraryLoaded.run(entry.file_name);
  batch(() => {
    setBufferWrittenByUi();
    setLoadedLibraryFile(entry.file_name);
    // A name typed for the previous sound is not the loaded preset's name.
    setNameOverride(null);
  });
  log(`LOAD ${entry.file_name}`);
  await resync(false, 'library load');
}
