// Whole sounds the library and the banks put into the edit buffer: a library entry loaded, and the sound as it
// was before an audition, written back.

import { workingImage } from '../preset';
import { log } from '../shell';
import { ui } from '../state';
import { resetCompare } from './compare';
import { writeSound } from './image-write';

// Why a whole sound cannot be written now (logged only), or null.
function refusal(what: string): string | null {
  if (ui.sampleEditing) return `${what} refused: the pedal is sample editing`;
  if (ui.editBuffer === null) return `${what} refused: not synced`;
  return null;
}

// The library's Load (and a compared sound heard): the image becomes the pedal's sound, `libFile` the loaded
// library file (none for a slot's sound). A name typed for
// the previous sound is not the loaded preset's name, so it goes. One undoable step; the baseline stays, so the
// sound shows as unsaved against the slot.
export async function loadImage(image: readonly number[], libFile: string | null): Promise<boolean> {
  const refused = refusal('load');
  if (refused !== null) {
    log(refused);
    return false;
  }
  const after = { libFile, name: null };
  if (!(await writeSound({ image, taken: null, what: 'load', after, dropStaging: true, record: 'load' }))) return false;
  // A/B compares an edit of the loaded sound against the sound as loaded.
  if (ui.editBuffer !== null) resetCompare(workingImage(ui.editBuffer, ui.nameOverride));
  return true;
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
