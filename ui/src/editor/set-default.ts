// Set Default: the edit buffer becomes the default patch (named "default", in red). Nothing is stored in a slot;
// undo brings the previous sound back.

import { log } from '../shell';
import { ui } from '../state';
import { defaultImage } from './default-image';
import { writeSound } from './image-write';

export async function setDefault(): Promise<boolean> {
  const taken = ui.editBuffer;
  if (taken === null) return false;
  if (ui.sampleEditing) {
    log('Set Default refused: the pedal is sample editing');
    return false;
  }
  return writeSound({
    image: defaultImage(),
    taken,
    what: 'set default',
    after: { libFile: null, name: null },
    dropStaging: true,
    record: 'default',
  });
}
