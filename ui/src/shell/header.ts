// The header row: the sound's slot, colour, name and save buttons on the left, the connection on the right.
// Redrawn from the interface state after every change.

import { frame } from './frame';
import { byId } from '../dom';
import { oledCssColor } from '../common/oled-color';
import { slotNumber } from '../common/slots';
import { decodeName, presetColor } from '../preset';
import { type UiState, onUiChange, setNameOverride, ui } from '../state';
import { t } from '../strings';
import { connLook } from './conn-text';
import { openConfirm } from './confirm';
import { hooks } from './hooks';
import { filterNameInput } from '../common/name-filter';

// A build switch, off: the DIAG badge stays hidden in every state. Its tooltip is kept up to date all the same.
const SHOW_DIAG_BADGE = import.meta.env.VITE_SHOW_DIAG_BADGE === 'true';

const el = {
  slot: () => byId('hdr-slot', HTMLSpanElement),
  chip: () => byId('hdr-chip', HTMLSpanElement),
  name: () => byId('hdr-name', HTMLInputElement),
  dirty: () => byId('hdr-dirty', HTMLSpanElement),
  changes: () => byId('hdr-changes', HTMLButtonElement),
  save: () => byId('hdr-save', HTMLButtonElement),
  saveAs: () => byId('hdr-saveas', HTMLButtonElement),
  setDefault: () => byId('hdr-setdef', HTMLButtonElement),
  diag: () => byId('hdr-diag', HTMLSpanElement),
  conn: () => byId('conn-state', HTMLSpanElement),
  connect: () => byId('hid-connect', HTMLButtonElement),
  disconnect: () => byId('hid-disconnect', HTMLButtonElement),
  storage: () => byId('hid-storage', HTMLButtonElement),
  storageFw: () => byId('hid-storage-fw', HTMLButtonElement),
};

function setText(node: HTMLElement, text: string): void {
  if (node.textContent !== text) node.textContent = text;
}

function refreshConnection(s: UiState): void {
  const text = t(s.conn.key, s.conn.args);
  const look = connLook(s.conn.key);
  const conn = el.conn();
  setText(conn, text);
  conn.title = s.conn.title ?? text;
  conn.dataset.dot = look.dot;
  // Where the STORAGE page offers "Done — eject & connect", a second Connect beside it would say the same.
  el.connect().hidden = look.connected || (s.mountedDrive !== null && s.page === 'storage');
  el.disconnect().hidden = !look.connected;
  const diag = el.diag();
  diag.title = s.diag ? t('hdr.diag.title', { cap: s.diag.cap, can: s.diag.can }) : '';
  diag.hidden = !SHOW_DIAG_BADGE || s.diag === null;
}

function refreshSound(s: UiState): void {
  const synced = s.editBuffer !== null;
  el.storage().disabled = !synced;
  el.storageFw().disabled = !synced;
  const slot = el.slot();
  const name = el.name();
  const chip = el.chip();
  const save = el.save();
  slot.classList.remove('lib');
  slot.classList.toggle('empty', s.editBuffer === null);
  if (s.editBuffer === null) {
    if (name.value !== '') name.value = '';
    name.disabled = true;
    chip.style.background = 'transparent';
    setText(slot, '—');
    slot.title = t('hdr.slot.title');
    el.dirty().hidden = true;
    el.changes().hidden = true;
    save.disabled = true;
    save.title = t('hdr.overwrite.title');
    el.saveAs().disabled = true;
    el.setDefault().disabled = true;
    return;
  }
  const shown = s.nameOverride ?? decodeName(s.editBuffer);
  if (name.value !== shown) name.value = shown;
  name.disabled = false;
  chip.style.background = oledCssColor(presetColor(s.editBuffer));
  if (s.loadedLibraryFile !== null) {
    setText(slot, 'LIB');
    slot.classList.add('lib');
    slot.title = t('hdr.slot.lib.title', { file: s.loadedLibraryFile });
  } else {
    setText(slot, s.currentSlot === null ? '—' : slotNumber(s.currentSlot));
    slot.title = t('hdr.slot.title');
  }
  el.dirty().hidden = !s.unsaved;
  el.changes().hidden = el.dirty().hidden || s.baseline === null;
  save.disabled = (s.loadedLibraryFile === null && s.currentSlot === null) || s.sampleEditing;
  save.title = s.loadedLibraryFile !== null
    ? t('hdr.overwrite.lib.title', { file: s.loadedLibraryFile })
    : t('hdr.overwrite.title');
  el.saveAs().disabled = s.sampleEditing;
  el.setDefault().disabled = s.sampleEditing;
}

export function refreshHeader(): void {
  refreshConnection(ui);
  refreshSound(ui);
  hooks.headerExtras.run();
}

function overwrite(): void {
  const file = ui.loadedLibraryFile;
  if (file !== null) {
    openConfirm(t('dlg.overwrite_lib', { file }), 'Overwrite', () => {
      hooks.overwriteLibraryFile.run(file);
    });
    return;
  }
  const slot = ui.currentSlot;
  if (slot === null) return;
  openConfirm(t('dlg.overwrite_slot', { n: slotNumber(slot) }), 'Overwrite', () => {
    hooks.saveIntoSlot.run(slot);
  });
}

export function wireHeader(): void {
  const name = el.name();
  frame.listen(name, 'input', () => {
    const filtered = filterNameInput(name.value, name.selectionStart ?? name.value.length);
    if (filtered.value !== name.value) {
      name.value = filtered.value;
      name.setSelectionRange(filtered.caret, filtered.caret);
    }
    const before = ui.nameOverride;
    if (before === filtered.value) return;
    setNameOverride(filtered.value);
    hooks.nameTyped.run(before, filtered.value);
  });
  frame.listen(el.save(), 'click', overwrite);
  frame.listen(el.saveAs(), 'click', () => {
    hooks.openSaveAs.run();
  });
  frame.listen(el.setDefault(), 'click', () => {
    openConfirm(t('dlg.set_default'), 'Set Default', () => {
      hooks.setDefault.run();
    });
  });
  onUiChange(refreshHeader);
  refreshHeader();
}
