// The two ways a sound parameter changes: the user moves a control here, or the pedal reports a change of its
// own (its knobs, MIDI). And the editor drawn whole from the edit buffer.

import type { ParamValue } from '../params/param-def';
import { GLOBAL_THRESHOLD } from '../params/param-def';
import { COLOR_HIGH_ID, COLOR_LOW_ID } from '../params/settings-fields';
import { hooks, log } from '../shell';
import { batch, setEditBytes, setGlobalSetting, ui } from '../state';
import { allControls, control } from './controls';
import { applyVisibility, followChange, showCaptions } from './dependents';
import { filterNotify } from './echo-filter';
import { allFieldViews, fieldView, flashField, viewsAssignedTo } from './field-views';
import { recordParamEdit } from './history-store';
import { offerLearn } from './learn';
import { notePedal, sendParam, sentValues } from './sender';

// The user moved a sound control to `value`.
export function userEdit(id: number, value: number): void {
  const buffer = ui.editBuffer;
  if (buffer === null) return;
  const before = buffer[id] ?? 0;
  if (ui.sampleEditing) {
    log(`edit of id ${id} refused: the pedal is sample editing`);
    control(id)?.show(before, false);
    return;
  }
  recordParamEdit(id, before, value);
  setEditBytes([[id, value]]);
  followChange(id, ui.editBuffer);
  offerLearn(id);
  sendParam({ id, value }, before);
}

// A value put back or set from outside (a failed send, an undo): the control follows, with its dependents.
export function showFromOutside(pair: ParamValue, highlight: boolean): void {
  control(pair.id)?.show(pair.value, highlight);
  followChange(pair.id, ui.editBuffer);
}

// "hid://notify-param": changes made on the pedal, without the echoes of our own sends.
export function pedalChanges(entries: readonly ParamValue[]): void {
  const { kept, ignoredWhileSampleEditing } = filterNotify(entries, sentValues(), performance.now(), ui.sampleEditing);
  if (ignoredWhileSampleEditing > 0) log(`NOTIFY_PARAM  ${ignoredWhileSampleEditing} sound parameter change(s) ignored while sample editing`);
  if (kept.length === 0) return;
  notePedal(kept);
  batch(() => {
    for (const { id, value } of kept) if (id >= GLOBAL_THRESHOLD) setGlobalSetting(id, value);
    setEditBytes(kept.filter((p) => p.id < GLOBAL_THRESHOLD).map((p) => [p.id, p.value] as const));
  });
  for (const pair of kept) {
    showFromOutside(pair, true);
    const view = fieldView(pair.id);
    if (view) {
      view.refresh();
      flashField(view);
    }
    for (const assigned of viewsAssignedTo(pair.id)) assigned.refresh();
  }
  if (kept.some((p) => p.id === COLOR_HIGH_ID || p.id === COLOR_LOW_ID)) hooks.renderEditor.run();
  for (const { id } of kept) if (offerLearn(id)) break;
  log(`NOTIFY_PARAM  ${kept.map((p) => `id=${p.id}→${p.value}`).join(', ')}`);
}

// Every control and field from the edit buffer (after each resync, and on reset).
export function renderFromBuffer(): void {
  const buffer = ui.editBuffer;
  if (buffer !== null) {
    for (const ctl of allControls()) ctl.show(buffer[ctl.def.id] ?? 0, false);
    applyVisibility(buffer);
  }
  showCaptions(buffer);
  for (const view of allFieldViews()) view.refresh();
}
