// The EDIT page's editor: builds the cards, the matrix, the quick fields and the UTIL band once, and wires them to
// the frame's hooks. The library and banks pages call the functions exported here.

import './editor.css';
import { Scope } from '../common/scope';
import { byId } from '../dom';
import { slotNumber } from '../common/slots';
import { editorView, hooks, log, showStatus } from '../shell';
import { t } from '../strings';
import { type UiState, onUiChange, ui } from '../state';
import { buildFlowRow, buildMatrix, buildModRow } from './cards';
import { refreshCompare, resetCompare, swapCompare } from './compare';
import { control, onUserChange } from './controls';
import { pedalChanges, renderFromBuffer, showFromOutside, userEdit } from './edits';
import { allFieldViews, fieldView } from './field-views';
import type { Direction } from './history';
import { canStep, clearEditHistory, onHistoryChange, recordNameEdit } from './history-store';
import { disarmLearn, onLearnChange } from './learn';
import { buildQuickFields } from './quick-fields';
import { dropQuickPending, onQuickPendingChange } from './quick-sender';
import { keepsWork } from './save-as';
import { saveIntoSlot } from './save-slot';
import { resetSender, senderEvents } from './sender';
import { setDefault } from './set-default';
import { buildSettings, refreshLearnButtons, refreshSettingsChrome } from './settings-cards';
import { discardStaging, onStagingChange } from './staging';
import { requestUndo } from './undo-runner';

export { hearImage, loadImage, writeBackSnapshot } from './load-image';
export { saveAs } from './save-as';
// For the sound explorer: the card titles its locks sit on, the compare's two sounds, the whole-sound write and
// the live parameter sender.
export { cardTitle } from './cards';
export { compareEnds, compareSides } from './compare';
export { writeSound } from './image-write';
export { sendParam, senderEvents, senderIdle } from './sender';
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

// The page's own listeners, for the life of the page.
const page = new Scope();

export function wireEditor(): void {
  buildFlowRow(byId('flow-row', HTMLDivElement), page);
  buildModRow(byId('mod-row', HTMLDivElement), page);
  buildMatrix(byId('matrix-wrap', HTMLDivElement), page);
  buildQuickFields(byId('quick-fields', HTMLDivElement), page);
  buildSettings(page);

  onUserChange(userEdit);
  page.on(senderEvents, 'reverted', (pair) => {
    showFromOutside(pair, false);
  });
  // The control ends on what the edit buffer settled on, whatever a late notice showed meanwhile.
  page.on(senderEvents, 'stored', (pairs) => {
    for (const pair of pairs) if (control(pair.id)?.value() !== pair.value) showFromOutside(pair, false);
  });
  page.add(onStagingChange(refreshUtilFields));
  page.add(
    onQuickPendingChange(() => {
      for (const id of QUICK_IDS) fieldView(id)?.refresh();
    }),
  );
  page.add(onLearnChange(refreshLearnButtons));
  page.add(onHistoryChange(refreshUndoButtons));

  page.add(
    hooks.renderEditor.add(() => {
      renderFromBuffer();
      refreshSettingsChrome();
      refreshCompare();
    }),
  );
  page.add(
    hooks.editBufferSynced.add((resetBaseline) => {
      if (!resetBaseline || keepsWork(ui.currentSlot)) return;
      clearWork();
      if (ui.baseline !== null) resetCompare(ui.baseline);
    }),
  );
  page.add(hooks.notifyParam.add(pedalChanges));
  page.add(
    hooks.sampleEditing.add((on) => {
      if (!on) return;
      clearEditHistory();
      dropQuickPending();
    }),
  );
  page.add(
    // A pedal that went away by itself may come back with the same sound: the history and the staging wait for
    // the connect flow to tell (it resyncs with a reset, which clears them, when not).
    hooks.deviceReset.add((closed) => {
      if (!closed) clearWork();
      dropQuickPending();
      resetSender();
      disarmLearn();
    }),
  );
  page.add(hooks.undoRequest.add(requestUndo));
  page.add(hooks.nameTyped.add(recordNameEdit));
  // The header's Overwrite: a quiet success would leave only the unsaved mark's going as proof.
  page.add(
    hooks.saveIntoSlot.add((slot) => {
      void saveIntoSlot(slot).then((saved) => {
        if (saved) showStatus(t('hdr.saved_slot', { n: slotNumber(slot) }), 'ok');
      });
    }),
  );
  page.add(hooks.setDefault.add(() => void setDefault()));

  page.listen(byId('edit-undo', HTMLButtonElement), 'click', () => {
    askStep('undo');
  });
  page.listen(byId('edit-redo', HTMLButtonElement), 'click', () => {
    askStep('redo');
  });
  page.listen(byId('edit-compare', HTMLButtonElement), 'click', () => void swapCompare());

  page.add(onUiChange(followState()));
  refreshUndoButtons();
  renderFromBuffer();
  refreshSettingsChrome();
  refreshCompare();
  byId('edit-body', HTMLDivElement).inert = editorView(ui) !== 'normal';
}
