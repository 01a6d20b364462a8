// Save As: the sound goes into the chosen slot and the pedal then plays that slot, on the same footswitch and
// engaged or bypassed as before, so the header shows it, the unsaved mark clears and Overwrite targets it. The
// recall's preset change would start the sound's history afresh; this one keeps it (and the UTIL staging), since
// the sound played is the one that was being edited.

import { switchNumber } from '../common/status-bits';
import { errorText } from '../error-text';
import { invoke } from '../ipc';
import { log, reportFailure } from '../shell';
import { ui } from '../state';
import { saveIntoSlot } from './save-slot';

// The recall's preset change should arrive well within this; a later one for the slot is the pedal's own.
const KEEP_WORK_MS = 3000;

let keepFor: { readonly slot: number; readonly until: number } | null = null;

// A resync with a baseline reset just took the edit buffer of `slot`: true (once) when that was the recall after
// Save As, whose history and staging stay.
export function keepsWork(slot: number | null, now = performance.now()): boolean {
  const keep = keepFor;
  keepFor = null;
  return keep !== null && keep.slot === slot && now <= keep.until;
}

async function playSlot(slot: number): Promise<void> {
  const footswitch = ui.activeFootswitch ?? 'C';
  const bypassed = ui.bypassed;
  keepFor = { slot, until: performance.now() + KEEP_WORK_MS };
  try {
    await invoke('preset_recall', { slot, footswitch: switchNumber(footswitch) });
  } catch (e) {
    keepFor = null;
    reportFailure(`saved into slot ${slot}, but preset_recall failed: ${errorText(e)}`);
    return;
  }
  log(`SAVE AS → slot ${slot} recalled on ${footswitch}`);
  if (!bypassed) return;
  try {
    await invoke('engage_ctrl', { engage: false });
  } catch (e) {
    reportFailure(`saved into slot ${slot} and recalled it, but engage_ctrl (back to bypass) failed: ${errorText(e)}`);
  }
}

// True when the sound was saved (the recall's failure is reported on its own).
export async function saveAs(slot: number): Promise<boolean> {
  const moves = slot !== ui.currentSlot || ui.loadedLibraryFile !== null;
  if (!(await saveIntoSlot(slot))) return false;
  if (moves) await playSlot(slot);
  return true;
}
