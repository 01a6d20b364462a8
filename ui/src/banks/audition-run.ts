// Auditioning slots from the picker of a bank cell: the first Audition of an opening takes a snapshot, each one
// recalls the selected slot on the cell's switch, and the close either keeps it (it was assigned) or goes back
// to the snapshot. A preset change made on the pedal or by MIDI ends the audition without going back.

import { shownText } from '../common/text';
import { writeBackSnapshot } from '../editor';
import { errorText } from '../error-text';
import { auditioningText, isPickerOpen, setPickerStatus } from '../library';
import { type PresetMeta, workingImage } from '../preset';
import { log, type PresetChange } from '../shell';
import { ui } from '../state';
import { t } from '../strings';
import {
  abandonsAudition,
  type Audition,
  audition as nextAudition,
  closePlan,
  recallSettled,
  REVERT_POLL_MS,
  REVERT_SETTLE_MS,
} from './audition';
import { lit, playing } from './bank-panel';
import type { Footswitch } from './footswitch';
import { remoteRefusal } from './footswitch-press';
import { bypass, recall, RETURN_UNSUPPORTED } from './remote';

let current: Audition | null = null;
let reverting = false;

const sleep = (ms: number): Promise<void> =>
  new Promise((resolve) => {
    setTimeout(resolve, ms);
  });

// Undo and redo wait while an audition lives or goes back.
export const auditionBusy = (): boolean => current !== null || reverting;

export function forgetAudition(): void {
  current = null;
}

export async function auditionSlot(meta: PresetMeta, fs: Footswitch): Promise<void> {
  const refusal = remoteRefusal({ table: ui.bankAssign, synced: ui.editBuffer !== null, sampleEditing: ui.sampleEditing });
  if (refusal !== null || ui.editBuffer === null) {
    log(`audition refused: ${refusal ?? 'not synced'}`);
    return;
  }
  const snap = {
    vps: workingImage(ui.editBuffer, ui.nameOverride),
    dirty: ui.unsaved,
    slot: ui.currentSlot,
    libFile: ui.loadedLibraryFile,
    name: ui.nameOverride,
    fs: lit(),
    stateFs: ui.activeFootswitch,
    bypass: ui.bypassed,
  };
  const next = nextAudition(current, snap, meta.slot, fs);
  if (!(await recall(meta.slot, fs))) return;
  current = next;
  setPickerStatus(shownText(auditioningText(meta)));
}

// The pedal (or MIDI) changed the preset: that wins over the audition.
export function auditionHeard(change: PresetChange): void {
  if (!abandonsAudition(current, change.cause, reverting)) return;
  current = null;
  log('audition abandoned: the preset was changed on the pedal');
  if (isPickerOpen()) setPickerStatus(t('picker.select'));
}

async function waitForRecall(recallAt: number): Promise<void> {
  while (!recallSettled(recallAt, ui.lastPresetChangeAt, performance.now())) await sleep(REVERT_POLL_MS);
  await sleep(REVERT_SETTLE_MS);
}

// The picker closed: with the slot auditioned last chosen, it stays; otherwise the snapshot comes back.
export async function pickerClosed(chosen: PresetMeta | null): Promise<void> {
  const a = current;
  current = null;
  if (a === null) return;
  const close = closePlan(a, chosen?.slot ?? null, ui.bankAssign, playing());
  if (close.kind === 'keep') return;
  const { plan } = close;
  reverting = true;
  try {
    if (plan.recall !== null) {
      const recallAt = performance.now();
      if (await recall(plan.recall.slot, plan.recall.fs)) await waitForRecall(recallAt);
    }
    if (plan.bypassAfter) await bypass(RETURN_UNSUPPORTED);
    if (plan.writeBack !== null) await writeBackSnapshot(plan.writeBack.vps, plan.writeBack.libFile, plan.writeBack.name);
  } catch (e) {
    log(`audition revert failed: ${errorText(e)}`);
  } finally {
    reverting = false;
  }
}
