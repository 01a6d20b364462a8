// The sound being edited and the library: "＋ Save current" (also the picker's "Save to Library"), overwriting
// the library file it was loaded from (the header's Overwrite, the picker's), and Load of a library entry into
// it (the pane's Load, a double-click, Enter; the sound then compares with that file, and one undo step takes
// it back). All refuse while the pedal is sample editing: its edit buffer then
// holds the sampler's patch, not the sound.

import { writeOp } from '../../common/write-op';
import { pathFrom, required } from '../../common/record';
import { loadImage } from '../../editor';
import { errorText } from '../../error-text';
import { invoke } from '../../ipc';
import { decodeName, fileNameSeed, workingImage } from '../../preset';
import { log, reportFailure } from '../../shell';
import { batch, setBaseline, setLoadedLibraryFile, ui } from '../../state';
import { fileNameOf, type LibraryEntry, listLibrary } from './library-store';

function workingSound(action: string): number[] | null {
  if (ui.editBuffer === null) return null;
  if (ui.sampleEditing) {
    reportFailure(`${action} refused: the pedal is sample editing`);
    return null;
  }
  return workingImage(ui.editBuffer, ui.nameOverride);
}

// True when the file was written.
export async function saveCurrent(): Promise<boolean> {
  const image = workingSound('save to library');
  if (image === null) return false;
  try {
    const saved = await invoke('library_save', { vps: image, name: fileNameSeed(decodeName(image)) });
    const path = required(pathFrom('library_save', saved));
    batch(() => {
      setLoadedLibraryFile(fileNameOf(path));
      setBaseline(image);
    });
    log(`LIBRARY SAVE → ${path}`);
    return true;
  } catch (e) {
    reportFailure(`library_save failed: ${errorText(e)}`);
    return false;
  } finally {
    void listLibrary();
  }
}

export async function overwriteLoaded(file: string): Promise<boolean> {
  const image = workingSound('overwrite library file');
  if (image === null) return false;
  try {
    await invoke('library_overwrite', { fileName: file, vps: image, op: writeOp('file_overwrite') });
    setBaseline(image);
    log(`LIBRARY OVERWRITE ${file}`);
    return true;
  } catch (e) {
    reportFailure(`library_overwrite failed: ${errorText(e)}`);
    return false;
  } finally {
    void listLibrary();
  }
}

export async function loadEntry(entry: LibraryEntry): Promise<void> {
  if (ui.editBuffer === null) return;
  if (ui.sampleEditing) {
    reportFailure('load refused: the pedal is sample editing');
    return;
  }
  if (await loadImage(entry.vps, entry.file_name)) log(`LOAD ${entry.file_name}`);
}
