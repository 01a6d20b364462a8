// Set Default: the edit buffer becomes the default patch (named "default", in red). Nothing is stored in a slot;
// undo brings the previous sound back.

import { errorText } from '../error-text';
import { log, reportFailure } from '../shell';
import { batch, setBufferWrittenByUi, setLoadedLibraryFile, setNameOverride, ui } from '../state';
import { defaultImage } from './default-image';
import { currentMeta, recordBufferWrite } from './history-store';
import { readBack, writeImage } from './image-write';
import { discardStaging } from './staging';

export async function setDefault(): Promise<boolean> {
  const taken = ui.editBuffer;
  if (taken === null) return false;
  if (ui.sampleEditing) {
    log('Set Default refused: the pedal is sample editing');
    return false;
  }
  const metaBefore = currentMeta();
  let held: number[];
  try {
    held = await writeImage(defaultImage(), taken);
  } catch (e) {
    reportFailure(`edit_buffer_write (set default) failed: ${errorText(e)}`);
    return false;
  }
  discardStaging();
  batch(() => {
    setBufferWrittenByUi();
    setLoadedLibraryFile(null);
    setNameOverride(null);
  });
  recordBufferWrite('default', taken, held, metaBefore, { libFile: null, name: null });
  await readBack('set default');
  return true;
}
