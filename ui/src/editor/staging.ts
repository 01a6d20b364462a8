// The UTIL staging: changes wait here until Apply sends them (global settings with one param_set, the preset's
// own bytes with one edit_buffer_write) or Discard drops them. A group that fails stays staged.

import { Emitter, type Unsubscribe } from '../common/emitter';
import { errorText } from '../error-text';
import { invoke } from '../ipc';
import { settingsField } from '../params/settings-fields';
import { log, needsReadBack, readBackParams, reportFailure } from '../shell';
import { batch, setGlobalSetting, ui } from '../state';
import { currentMeta, recordBufferWrite } from './history-store';
import { failureContext, readBack, writeImage } from './image-write';
import { noteSent } from './sender';
import { type Staging, planApply, settleApply, stageChange } from './util-staging';

let staging: Staging = new Map();
let applying = false;
const changes = new Emitter<{ change: [] }>();

function setStaging(next: Staging): void {
  staging = next;
  changes.emit('change');
}

export function onStagingChange(listener: () => void): Unsubscribe {
  return changes.on('change', listener);
}

export function staged(): Staging {
  return staging;
}

export function isApplying(): boolean {
  return applying;
}

// A user change of a UTIL field (also what Learn does). Global fields ignore it while the settings are unknown.
export function stageField(id: number, value: number): void {
  if (settingsField(id)?.global && ui.globalSettings === null) return;
  setStaging(stageChange(staging, id, value, ui.globalSettings, ui.editBuffer));
}

export function discardStaging(): void {
  if (staging.size > 0) setStaging(new Map());
}

async function applyGlobals(pairs: readonly { id: number; value: number }[]): Promise<void> {
  noteSent(pairs);
  try {
    await invoke('param_set', { params: pairs });
  } catch (e) {
    const failure = `param_set (apply) failed: ${errorText(e)}`;
    // Lost answers do not tell whether the pedal took them: what it holds shows, and what it took leaves the
    // staging; the rest stays staged.
    const held = needsReadBack(failure) ? await readBackParams(pairs.map((p) => p.id)) : null;
    if (held !== null) {
      batch(() => {
        for (const { id, value } of held) setGlobalSetting(id, value);
      });
      const taken = pairs.filter((p) => held.some((h) => h.id === p.id && h.value === p.value));
      setStaging(settleApply(staging, taken, true));
    }
    reportFailure(failure, { readBack: held !== null });
    return;
  }
  // The pedal stores global settings at once.
  batch(() => {
    for (const { id, value } of pairs) setGlobalSetting(id, value);
  });
  setStaging(settleApply(staging, pairs, true));
}

async function applyImage(): Promise<void> {
  const taken = ui.editBuffer;
  if (taken === null) return;
  const plan = planApply(staging, taken);
  if (plan.image === null) return;
  const meta = currentMeta();
  let held: number[];
  try {
    held = await writeImage(plan.image, taken);
  } catch (e) {
    reportFailure(`edit_buffer_write (apply) failed: ${errorText(e)}`, failureContext(e));
    return;
  }
  setStaging(settleApply(staging, plan.imageValues, true));
  recordBufferWrite('apply', taken, held, meta, meta);
  await readBack('apply');
}

export async function applyStaging(): Promise<void> {
  if (ui.sampleEditing) {
    log('Apply refused: the pedal is sample editing');
    return;
  }
  if (applying || ui.editBuffer === null || staging.size === 0) return;
  applying = true;
  setStaging(staging);
  try {
    const globals = planApply(staging, ui.editBuffer).globals;
    if (globals.length > 0) await applyGlobals(globals);
    await applyImage();
  } finally {
    applying = false;
    setStaging(staging);
  }
}
