// The slot picker: a dialog listing the 128 slots for the header's Save As and for a bank cell's Assign. The
// opener gives the title, the write button's label, the footer text for a chosen slot, the action, and the
// options: saving into the library instead, auditioning, a close hook and a bank target (the grid above stays
// in view and previews the choice).

import { readInOrder } from '../../common/ordered-reads';
import { Runs, type Scope } from '../../common/scope';
import { allSlots } from '../../common/slots';
import { setText, shownText } from '../../common/text';
import { ArmedPress } from '../../common/two-press';
import { byId } from '../../dom';
import { errorText } from '../../error-text';
import type { PresetMeta } from '../../preset';
import { holdBackground, log } from '../../shell';
import { setSlotMeta, ui } from '../../state';
import { t } from '../../strings';
import { overwriteLoaded, saveCurrent } from '../files/current-sound';
import { RowList } from '../row-list';
import { slotRowElement } from '../row-parts';
import {
  CLOSE_AFTER_SAVE_MS,
  dimTop,
  overwriteFileLabel,
  pickerButtons,
  pickerLoadFailed,
  pickerLoading,
  SAVE_FAILED,
  SAVED,
} from './picker';
import { readMeta } from './slot-reads';
import { slotRow } from './slot-row';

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
// Each opening holds the background, its listing and its save's close; closing ends them.
let openings: Runs | null = null;
let opening: Scope | null = null;
// The file the Overwrite button names, fixed at opening.
let overwriteFile: string | null = null;
let saveDone = false;
const overwritePress = new ArmedPress(drawOverwrite);

const rows = (): RowList => {
  if (list === null) throw new Error('the slot picker is not wired');
  return list;
};

export const isPickerOpen = (): boolean => !el.modal().hidden;

const chosen = (): PresetMeta | null => {
  const key = rows().selected;
  return key === null ? null : (ui.slotMetas.get(Number(key)) ?? null);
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

// The slots read on this connection are shown as they are known (each is read again when written, saved or
// announced by the pedal, and on Refresh); only the others are asked of the pedal.
async function listSlots(run: Scope): Promise<void> {
  const failure = await readInOrder(allSlots(), {
    read: (slot) => {
      const known = ui.slotMetas.get(slot);
      return known === undefined ? readMeta(slot, 1) : Promise.resolve(known);
    },
    waiting: (slot) => {
      if (!ui.slotMetas.has(slot)) setPickerStatus(pickerLoading(slot));
    },
    take: (slot, meta) => {
      if (ui.slotMetas.get(slot) !== meta) setSlotMeta(slot, meta);
      rows().append({ key: String(slot), el: slotRowElement(slotRow(meta, ui.currentSlot, ui.bankAssign)), selectable: true });
    },
    live: () => run.live,
  });
  if (!run.live) return;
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
  if (openings === null) throw new Error('the slot picker is not wired');
  const run = openings.start();
  opening = run;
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
  run.add(holdBackground());
  el.list().focus();
  void listSlots(run);
}

function close(picked: PresetMeta | null): void {
  if (!isPickerOpen()) return;
  openings?.stop();
  opening = null;
  const r = request;
  request = null;
  overwritePress.disarm();
  el.modal().hidden = true;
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
  const run = opening;
  if (run === null) return;
  button.disabled = true;
  const saved = await save();
  if (!run.live) return;
  button.disabled = false;
  if (!saved) {
    button.textContent = SAVE_FAILED;
    return;
  }
  saveDone = true;
  button.textContent = SAVED;
  run.timeout(() => {
    close(null);
  }, CLOSE_AFTER_SAVE_MS);
}

export function wirePicker(scope: Scope): void {
  openings = new Runs(scope);
  list = new RowList(scope, el.list(), { onSelect: selectionChanged, onActivate: () => void write() });
  scope.listen(el.write(), 'click', () => void write());
  scope.listen(el.audition(), 'click', () => void audition());
  scope.listen(el.cancel(), 'click', cancelPicker);
  scope.listen(el.modal(), 'click', (ev) => {
    if (ev.target === ev.currentTarget) cancelPicker();
  });
  scope.listen(el.toLibrary(), 'click', () => void saveInto(el.toLibrary(), saveCurrent));
  scope.listen(el.overwriteLib(), 'click', () => {
    const file = overwriteFile;
    if (file === null || !overwritePress.press()) return;
    void saveInto(el.overwriteLib(), () => overwriteLoaded(file));
  });
}
