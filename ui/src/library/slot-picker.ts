// The slot picker: a dialog listing the 128 slots for the header's Save As and for a bank cell's Assign. The
// opener gives the title, the write button's label, the footer text for a chosen slot, the action, and the
// options: saving into the library instead, auditioning, a close hook and a bank target (the grid above stays
// in view and previews the choice).

import { byId } from '../dom';
import { errorText } from '../error-text';
import { holdBackground, log } from '../shell';
import { ui } from '../state';
import { t } from '../strings';
import { ArmedPress } from '../common/two-press';
import { overwriteLoaded, saveCurrent } from './library-saves';
import { CLOSE_AFTER_SAVE_MS, dimTop, overwriteFileLabel, pickerButtons, SAVE_FAILED, SAVED } from './picker';
import { allSlots, readInOrder } from './ordered-reads';
import type { PresetMeta } from './records';
import { RowList } from './row-list';
import { slotRowElement } from './row-parts';
import { setText, shownText } from '../common/text';
import { cacheMeta, cachedMeta } from './slot-cache';
import { readMeta } from './slot-reads';
import { slotRow } from './slot-row';
import { pickerLoadFailed, pickerLoading } from './status-texts';

export interface BankTarget {
  // The grid's bottom edge in the window, null when it is not shown.
  readonly gridBottom: () => number | null;
  // The row selected in the picker (null: none), previewed in the target cell.
  readonly preview: (meta: PresetMeta | null) => void;
}

export interface PickerRequest {
  readonly title: string;
  readonly writeLabel: string;
  // The footer's text while a slot is selected.
  readonly footer: (meta: PresetMeta) => string;
  readonly action: (meta: PresetMeta) => void | Promise<void>;
  readonly offerLibrary?: boolean;
  readonly audition?: (meta: PresetMeta) => void | Promise<void>;
  // Runs on every close: with the slot written, or null for any other way out.
  readonly onClose?: (chosen: PresetMeta | null) => void;
  readonly bankTarget?: BankTarget;
}

const el = {
  modal: () => byId('saveas-modal', HTMLDivElement),
  title: () => byId('saveas-title', HTMLHeadingElement),
  status: () => byId('saveas-status', HTMLParagraphElement),
  list: () => byId('saveas-list', HTMLDivElement),
  toLibrary: () => byId('saveas-to-lib', HTMLButtonElement),
  overwriteLib: () => byId('saveas-overwrite-lib', HTMLButtonElement),
  label: () => byId('saveas-confirm-label', HTMLSpanElement),
  audition: () => byId('saveas-audition', HTMLButtonElement),
  write: () => byId('saveas-write', HTMLButtonElement),
  cancel: () => byId('saveas-cancel', HTMLButtonElement),
};

let request: PickerRequest | null = null;
let list: RowList | null = null;
let release: (() => void) | null = null;
// Each opening and each close; a listing of an older one stops.
let generation = 0;
// The file the Overwrite button names, fixed at opening.
let overwriteFile: string | null = null;
let saveDone = false;
const overwritePress = new ArmedPress(drawOverwrite);

const rows = (): RowList => {
  list ??= new RowList(el.list(), { onSelect: selectionChanged, onActivate: () => void write() });
  return list;
};

export const isPickerOpen = (): boolean => !el.modal().hidden;

const chosen = (): PresetMeta | null => {
  const key = rows().selected;
  return key === null ? null : (cachedMeta(Number(key)) ?? null);
};

// The status line under the title (the audition writes its own there).
export function setPickerStatus(text: string): void {
  setText(el.status(), text);
}

function drawOverwrite(): void {
  if (overwriteFile === null || saveDone) return;
  const button = el.overwriteLib();
  button.textContent = shownText(overwriteFileLabel(overwriteFile, overwritePress.armed));
  button.classList.toggle('armed', overwritePress.armed);
}

function selectionChanged(): void {
  const meta = chosen();
  setText(el.label(), meta === null || request === null ? '' : request.footer(meta));
  el.write().disabled = meta === null;
  el.audition().disabled = meta === null;
  request?.bankTarget?.preview(meta);
}

async function listSlots(mine: number): Promise<void> {
  const failure = await readInOrder(allSlots(), {
    read: (slot) => readMeta(slot, 1),
    waiting: (slot) => {
      if (mine === generation) setPickerStatus(pickerLoading(slot));
    },
    take: (slot, meta) => {
      cacheMeta(slot, meta);
      rows().append({ key: String(slot), el: slotRowElement(slotRow(meta, ui.currentSlot, ui.bankAssign)), selectable: true });
    },
    live: () => mine === generation,
  });
  if (mine !== generation) return;
  if (failure !== null) {
    setPickerStatus(pickerLoadFailed(failure.slot));
    log(`preset_meta_read ${failure.slot} failed: ${errorText(failure.error)}`);
    return;
  }
  setPickerStatus(t('picker.select'));
}

export function openPicker(r: PickerRequest): void {
  if (isPickerOpen()) close(null);
  request = r;
  const mine = ++generation;
  const buttons = pickerButtons({
    offerLibrary: r.offerLibrary === true,
    loadedFile: ui.loadedLibraryFile,
    hasAudition: r.audition !== undefined,
  });
  saveDone = false;
  overwriteFile = buttons.overwriteFile;
  overwritePress.disarm();
  const toLibrary = el.toLibrary();
  toLibrary.hidden = !buttons.toLibrary;
  toLibrary.textContent = 'Save to Library';
  toLibrary.disabled = false;
  const overwrite = el.overwriteLib();
  overwrite.hidden = overwriteFile === null;
  overwrite.disabled = false;
  drawOverwrite();
  el.audition().hidden = !buttons.audition;
  setText(el.title(), r.title);
  el.write().textContent = r.writeLabel;
  rows().setRows([]);
  selectionChanged();
  const modal = el.modal();
  const top = r.bankTarget ? dimTop(r.bankTarget.gridBottom()) : 0;
  modal.style.top = `${top}px`;
  modal.classList.toggle('below-grid', r.bankTarget !== undefined);
  modal.hidden = false;
  release = holdBackground();
  el.list().focus();
  void listSlots(mine);
}

function close(picked: PresetMeta | null): void {
  if (!isPickerOpen()) return;
  generation++;
  const r = request;
  request = null;
  overwritePress.disarm();
  el.modal().hidden = true;
  release?.();
  release = null;
  rows().setRows([]);
  r?.onClose?.(picked);
}

// Cancel, Escape and a click on the dimmed background.
export function cancelPicker(): void {
  close(null);
}

async function write(): Promise<void> {
  const r = request;
  const meta = chosen();
  if (r === null || meta === null) return;
  close(meta);
  try {
    await r.action(meta);
  } catch (e) {
    log(`picker action failed: ${errorText(e)}`);
  }
}

async function audition(): Promise<void> {
  const meta = chosen();
  if (request?.audition === undefined || meta === null) return;
  await request.audition(meta);
}

// "Saved ✓" and the close 700 ms later; "save failed" leaves the button to be pressed again.
async function saveInto(button: HTMLButtonElement, save: () => Promise<boolean>): Promise<void> {
  const mine = generation;
  button.disabled = true;
  const saved = await save();
  if (mine !== generation) return;
  button.disabled = false;
  if (!saved) {
    button.textContent = SAVE_FAILED;
    return;
  }
  saveDone = true;
  button.textContent = SAVED;
  setTimeout(() => {
    if (mine === generation) close(null);
  }, CLOSE_AFTER_SAVE_MS);
}

export function wirePicker(): void {
  el.write().addEventListener('click', () => void write());
  el.audition().addEventListener('click', () => void audition());
  el.cancel().addEventListener('click', cancelPicker);
  el.modal().addEventListener('click', (ev) => {
    if (ev.target === ev.currentTarget) cancelPicker();
  });
  el.toLibrary().addEventListener('click', () => void saveInto(el.toLibrary(), saveCurrent));
  el.overwriteLib().addEventListener('click', () => {
    const file = overwriteFile;
    if (file === null || !overwritePress.press()) return;
    void saveInto(el.overwriteLib(), () => overwriteLoaded(file));
  });
}
