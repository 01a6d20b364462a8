// Saving the working image (the edit buffer with the typed name) into a slot; the slot's record is read again for
// the slot list and the bank grid. The baseline follows only into the slot the header shows: saved elsewhere (Save
// As), the sound is still unsaved against that one.

import { noteSlotWrite } from '../common/slot-writes';
import { writeOp } from '../common/write-op';
import { errorText } from '../error-text';
import { invoke } from '../ipc';
import { parsePresetMeta } from '../preset';
import { workingImage } from '../preset';
import { hooks, log, reportFailure } from '../shell';
import { setBaseline, ui } from '../state';

export async function saveIntoSlot(slot: number): Promise<boolean> {
  if (ui.sampleEditing) {
    log(`save into slot ${slot} refused: the pedal is sample editing`);
    return false;
  }
  if (ui.editBuffer === null) return false;
  const image = workingImage(ui.editBuffer, ui.nameOverride);
  // Saved over the slot it came from, it is an overwrite; elsewhere a Save As.
  const op = writeOp(slot === ui.currentSlot ? 'overwrite' : 'save_as');
  try {
    await invoke('preset_write', { slot, vps: image, op });
  } catch (e) {
    reportFailure(`preset_write (slot ${slot}) failed: ${errorText(e)}`, { op: 'save', slot });
    return false;
  }
  if (slot === ui.currentSlot) setBaseline(image);
  log(`saved into slot ${slot}`);
  let meta = null;
  try {
    const parsed = parsePresetMeta(await invoke('preset_meta_read', { slot }));
    if (parsed.ok) meta = parsed.value;
    else log(`preset_meta_read (slot ${slot}) gave no record: ${parsed.reason}`);
  } catch (e) {
    log(`preset_meta_read (slot ${slot}) failed: ${errorText(e)}`);
  }
  hooks.slotWritten.run(slot, meta);
  noteSlotWrite(slot, op);
  return true;
}
