// Saving the working image (the edit buffer with the typed name) into a slot; the slot's record is read again for
// the slot list and the bank grid, and its image, which is what the unsaved mark compares with when it is the
// slot the header shows: saved elsewhere (Save As), the sound is still unsaved against that one.

import { noteSlotWrite } from '../common/slot-writes';
import { writeOp } from '../common/write-op';
import { errorText } from '../error-text';
import { invoke } from '../ipc';
import { parsePresetMeta } from '../preset';
import { workingImage } from '../preset';
import { ensureKnown, hooks, log, needsReadBack, readBackSlot, readStoredImage, reportFailure } from '../shell';
import { setSlotImage, ui } from '../state';

export async function saveIntoSlot(slot: number): Promise<boolean> {
  if (ui.sampleEditing) {
    log(`save into slot ${slot} refused: the pedal is sample editing`);
    return false;
  }
  if (!(await ensureKnown())) {
    reportFailure(`save into slot ${slot} not done: the pedal's state could not be read first`);
    return false;
  }
  if (ui.editBuffer === null) return false;
  const image = workingImage(ui.editBuffer, ui.nameOverride);
  // Saved over the slot it came from, it is an overwrite; elsewhere a Save As.
  const op = writeOp(slot === ui.currentSlot ? 'overwrite' : 'save_as');
  try {
    await invoke('preset_write', { slot, vps: image, op });
  } catch (e) {
    const failure = `preset_write (slot ${slot}) failed: ${errorText(e)}`;
    // The slot may hold the sound even so: its record and its image are read again, and the mark follows them.
    let readBack = false;
    if (needsReadBack(failure)) {
      hooks.slotWritten.run(slot, null);
      readBack = await readBackSlot(slot);
    }
    reportFailure(failure, { op: 'save', slot, readBack });
    return false;
  }
  log(`saved into slot ${slot}`);
  // What the pedal stored is the truth; the image sent is the best knowledge when the read fails.
  const stored = (await readStoredImage(slot, 'after the save')) ?? image;
  let meta = null;
  try {
    const parsed = parsePresetMeta(await invoke('preset_meta_read', { slot }));
    if (parsed.ok) meta = parsed.value;
    else log(`preset_meta_read (slot ${slot}) gave no record: ${parsed.reason}`);
  } catch (e) {
    log(`preset_meta_read (slot ${slot}) failed: ${errorText(e)}`);
  }
  hooks.slotWritten.run(slot, meta);
  setSlotImage(slot, stored);
  noteSlotWrite(slot, op);
  return true;
}
