// Whole sounds the library and the banks put into the edit buffer: a library entry loaded, and the sound as it
// was before an audition, written back.

import { workingImage } from '../preset';
import { log } from '../shell';
import { setLibraryImage, ui } from '../state';
import { resetCompare } from './compare';
import { writeSound } from './image-write';

// Why a whole sound cannot be written now (logged only), or null.
function refusal(what: string): string | null {
  if (ui.sampleEditing) return `${what} refused: the pedal is sample editing`;
  if (ui.editBuffer === null) return `${what} refused: not synced`;
  return null;
}

// The library's Load (and a compared sound heard): the image becomes the pedal's sound, `libFile` the loaded
// library file (null: a slot's sound, or a version of a slot from the History view). A name typed for the previous
// sound is not the loaded preset's name, so it goes. One undoable step. A file's sound is stored in that file, so it
// shows as saved until edited (an undo back to the slot's sound compares with the slot again); a slot's version
// shows as unsaved against the slot.
export async function loadImage(image: readonly number[], libFile: string | null): Promise<boolean> {
  if (!(await putSound(image, libFile, 'load'))) return false;
  // A/B compares an edit of the loaded sound against the sound as loaded.
  if (ui.editBuffer !== null) resetCompare(workingImage(ui.editBuffer, ui.nameOverride));
  return true;
}

// A compared sound heard: as a Load, but A/B keeps its reference, so hearing one side and then the other is a
// swap like A/B's own.
export const hearImage = (image: readonly number[], libFile: string | null): Promise<boolean> => putSound(image, libFile, 'hear');

async function putSound(image: readonly number[], libFile: string | null, what: 'load' | 'hear'): Promise<boolean> {
  const refused = refusal(what);
  if (refused !== null) {
    log(refused);
    return false;
  }
  const after = { libFile, name: null };
  if (libFile !== null) setLibraryImage(libFile, image);
  return writeSound({ image, taken: null, what, after, dropStaging: true, record: what === 'load' ? 'load' : 'compare' });
}

// The end of an audition that was cancelled: the sound that was being edited comes back, with its library file
// and typed name.
export async function writeBackSnapshot(image: readonly number[], libFile: string | null, nameOverride: string | null): Promise<boolean> {
  const refused = refusal('write-back after the audition');
  if (refused !== null) {
    log(refused);
    return false;
  }
  const after = { libFile, name: nameOverride };
  return writeSound({ image, taken: null, what: 'audition write-back', after, dropStaging: false, record: null });
}
