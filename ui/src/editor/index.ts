// The EDIT page's editor: builds the cards, the matrix, the quick fields and the UTIL band once, and wires them to
// the frame's hooks. The library and banks pages call the functions exported here.

import './editor.css';
import { byId } from '../dom';
import { hooks, log } from '../shell';
import { editorView } from '../shell/editor-view';
import { type UiState, onUiChange, ui } from '../state';
import { buildFlowRow, buildMatrix, buildModRow } from './cards';
import { refreshCompare, swapCompare } from './compare';
import { onUserChange } from './controls';
import { pedalChanges, renderFromBuffer, showFromOutside, userEdit } from './edits';
import { allFieldViews, fieldView } from './field-views';
import type { Direction } from './history';
import { canStep, clearEditHistory, onHistoryChange, recordNameEdit } from './history-store';
import { disarmLearn, onLearnChange } from './learn';
import { buildQuickFields } from './quick-fields';
import { dropQuickPending, onQuickPendingChange } from './quick-sender';
import { saveIntoSlot } from './save-slot';
import { onRevert, resetSender } from './sender';
import { setDefault } from './set-default';
import { buildSettings, refreshLearnButtons, refreshSettingsChrome } from './settings-cards';
import { discardStaging, onStagingChange } from './staging';
import { requestUndo } from './undo-runner';

export { loadImage, writeBackSnapshot } from './load-image';
export { saveIntoSlot } from './save-slot';
// For the library and banks pages: the hook run after the editor wrote a slot (with the slot's record read
// again), and the check an audition adds itself to (a queued undo or redo does nothing while it says yes).
export const slotWritten = hooks.slotWritten;
export const auditionInProgress = hooks.auditionInProgress;

const QUICK_IDS = [220, 222];

function refreshUtilFields(): void {
  for (const view of allFieldViews()) if (!view.field.quick) view.refresh();
  refreshSettingsChrome();
}

function refreshUndoButtons(): void {
  byId('edit-undo', HTMLButtonElement).disabled = !canStep('undo');
  byId('edit-redo', HTMLButtonElement).disabled = !canStep('redo');
}

function askStep(direction: Direction): void {
  log(`${direction} requested (button)`);
  requestUndo(direction);
}

// What follows the interface state: the cards go inert while they show no live sound, the GLOBAL card and its
// fields follow the global settings, A/B follows the sound.
function followState(): (s: UiState) => void {
  let globals = ui.globalSettings;
  let synced = ui.editBuffer !== null;
  return (s) => {
    const body = byId('edit-body', HTMLDivElement);
    const live = editorView(s) === 'normal';
    if (body.inert === live) body.inert = !live;
    if (s.globalSettings !== globals || (s.editBuffer !== null) !== synced) {
      globals = s.globalSettings;
      synced = s.editBuffer !== null;
      refreshUtilFields();
    }
    refreshCompare();
  };
}

function clearWork(): void {
  discardStaging();
  clearEditHistory();
}

export function wireEditor(): void {
  buildFlowRow(byId('flow-row', HTMLDivElement));
  buildModRow(byId('mod-row', HTMLDivElement));
  buildMatrix(byId('matrix-wrap', HTMLDivElement));
  buildQuickFields(byId('quick-fields', HTMLDivElement));
  buildSettings();

  onUserChange(userEdit);
  onRevert((pair) => {
    showFromOutside(pair, false);
  });
  onStagingChange(refreshUtilFields);
  onQuickPendingChange(() => {
    for (const id of QUICK_IDS) fieldView(id)?.refresh();
  });
  onLearnChange(refreshLearnButtons);
  onHistoryChange(refreshUndoButtons);

  hooks.renderEditor.add(() => {
    renderFromBuffer();
    refreshSettingsChrome();
    refreshCompare();
  });
  hooks.editBufferSynced.add((resetBaseline) => {
    if (resetBaseline) clearWork();
  });
  hooks.notifyParam.add(pedalChanges);
  hooks.sampleEditing.add((on) => {
    if (!on) return;
    clearEditHistory();
    dropQuickPending();
  });
  hooks.deviceReset.add(() => {
    clearWork();
    dropQuickPending();
    resetSender();
    disarmLearn();
  });
  hooks.undoRequest.add(requestUndo);
  hooks.nameTyped.add(recordNameEdit);
  hooks.saveIntoSlot.add((slot) => void saveIntoSlot(slot));
  hooks.setDefault.add(() => void setDefault());

  byId('edit-undo', HTMLButtonElement).addEventListener('click', () => {
    askStep('undo');
  });
  byId('edit-redo', HTMLButtonElement).addEventListener('click', () => {
    askStep('redo');
  });
  byId('edit-compare', HTMLButtonElement).addEventListener('click', () => void swapCompare());

  onUiChange(followState());
  refreshUndoButtons();
  renderFromBuffer();
  refreshSettingsChrome();
  refreshCompare();
  byId('edit-body', HTMLDivElement).inert = editorView(ui) !== 'normal';
}
