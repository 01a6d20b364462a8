// One kind's section of the STORAGE band (TABLES or SAMPLES): the drive's ten slots, the library's WAV files
// with the picture and sound of what each would become, and the actions between them.

import { byId } from '../dom';
import { errorText } from '../error-text';
import { invoke } from '../ipc';
import { ARMED_TEXT_MS, DISARMED, press, type TwoPress } from '../common/two-press';
import {
  saveUserWavePictures,
  type UserSamplePicture,
  type UserTablePicture,
} from '../monitors/user-wave-pictures';
import { hideBusy, log, reportFailure, showBusy, writeSetting } from '../shell';
import { required } from '../shell/records';
import { ui } from '../state';
import { shownText } from '../common/text';
import { t } from '../strings';
import { listRow, markSelected, noteRow } from './list-rows';
import { dropPreviews, schedulePreviews } from './preview-queue';
import { type LocalWavEntry, parseLocalWavs, parseStorageSlots, type StorageKind, type StorageSlot } from './records';
import {
  deletedText,
  deviceSlotRow,
  LOCAL_EMPTY,
  localRow,
  slotLabel,
  userWaves,
  userWavesKey,
} from './slot-rows';
import { storageButtons, type TableMethod } from './storage-buttons';
import { stopWithin, waveCell } from './wave-cell';
import { parseWavePreview, type WavePreview, wavePicture } from './wave-preview';

export interface KindBand {
  refreshSlots(): Promise<void>;
  refreshLocal(): Promise<void>;
  // The storage state was left: selections and armed buttons go, previews still waiting are dropped.
  reset(): void;
}

// A table's method goes with its commands; a sample has none.
type MethodOf = () => TableMethod | null;

type Picture = UserTablePicture | UserSamplePicture;

function pictureEntry(kind: StorageKind, name: string, preview: WavePreview): Picture | null {
  const picture = wavePicture(preview);
  if (kind === 'table') return picture.kind === 'table' ? { name, frames: picture.frames } : null;
  return picture.kind === 'sample'
    ? { name, length: picture.length, upper: picture.overview.upper, lower: picture.overview.lower }
    : null;
}

export function wireKind(kind: StorageKind, methodOf: MethodOf): KindBand {
  const el = <T extends HTMLElement>(id: string, type: abstract new () => T): T => byId(`${id}-${kind}`, type);
  const status = el('storage-status', HTMLSpanElement);
  const slotList = el('storage-slot-list', HTMLOListElement);
  const localList = el('storage-local-list', HTMLOListElement);
  const toLib = el('storage-to-lib', HTMLButtonElement);
  const toSlot = el('storage-to-slot', HTMLButtonElement);
  const del = el('storage-del', HTMLButtonElement);
  const note = el('storage-note', HTMLParagraphElement);
  const slotGroup = `slots-${kind}`;
  const localGroup = `local-${kind}`;

  let sel: StorageSlot | null = null;
  let selLocal: LocalWavEntry | null = null;
  let importArmed: TwoPress = DISARMED;
  let deleteArmed: TwoPress = DISARMED;
  const slotRows = new Map<number, HTMLLIElement>();
  const localRows = new Map<LocalWavEntry, HTMLLIElement>();

  const withMethod = (args: Record<string, unknown>): Record<string, unknown> => {
    const method = methodOf();
    return method === null ? args : { ...args, method };
  };

  function render(): void {
    const b = storageButtons({ kind, sel, selLocal, importArmed, deleteArmed }, performance.now());
    toLib.disabled = !b.toLibrary;
    toSlot.disabled = !b.toSlot;
    del.disabled = !b.del;
    note.textContent = b.note === null ? '' : shownText(b.note);
    note.classList.toggle('warn', b.warn);
    markSelected(slotList, sel ? (slotRows.get(sel.slot) ?? null) : null);
    markSelected(localList, selLocal ? (localRows.get(selLocal) ?? null) : null);
  }

  // The armed text goes after its time; render asks the clock again, so an older timer cuts nothing short.
  const renderLater = (): void => {
    window.setTimeout(render, ARMED_TEXT_MS + 20);
  };

  function selectSlot(slot: StorageSlot): void {
    sel = slot;
    importArmed = DISARMED;
    deleteArmed = DISARMED;
    render();
  }

  function selectLocal(entry: LocalWavEntry): void {
    selLocal = entry;
    importArmed = DISARMED;
    render();
  }

  function slotPreviews(slots: readonly StorageSlot[]): void {
    const pictures: (Picture | null)[] = Array.from({ length: 10 }, () => null);
    const jobs = slots.flatMap((s) => {
      const cell = s.wav?.valid ? waveCell() : null;
      const row = slotRows.get(s.slot);
      if (!cell || !row || !s.wav) return [];
      row.append(cell.el);
      const name = s.wav.file_name;
      return [
        async (current: () => boolean) => {
          try {
            const preview = required(parseWavePreview(await invoke('storage_slot_preview', { kind, slot: s.slot })));
            if (!current()) return;
            cell.show(preview);
            pictures[s.slot - 1] = pictureEntry(kind, name, preview);
          } catch (e) {
            if (current()) cell.fail(errorText(e));
          }
        },
      ];
    });
    // Last in the queue: the EDIT page's previews get the pictures of this listing, all at once.
    jobs.push(async (current) => {
      if (current()) saveUserWavePictures(kind, pictures);
      return Promise.resolve();
    });
    schedulePreviews(slotGroup, jobs);
  }

  async function refreshSlots(): Promise<void> {
    if (ui.mountedDrive === null) return;
    sel = null;
    importArmed = DISARMED;
    deleteArmed = DISARMED;
    stopWithin(slotList);
    slotList.replaceChildren();
    slotRows.clear();
    dropPreviews(slotGroup);
    render();
    let slots: StorageSlot[];
    try {
      slots = required(parseStorageSlots(await invoke('storage_slots', { kind })));
    } catch (e) {
      status.textContent = `slots failed: ${errorText(e)}`;
      return;
    }
    writeSetting(userWavesKey(kind), JSON.stringify(userWaves(slots)));
    for (const s of slots) {
      const r = deviceSlotRow(s);
      const row = listRow(
        {
          label: r.label,
          name: r.file,
          detail: r.detail && { text: shownText(r.detail.text), error: r.detail.error, title: r.detail.title },
          warning: r.extra && shownText(r.extra),
        },
        () => {
          selectSlot(s);
        },
      );
      row.classList.toggle('empty-slot', s.wav === null);
      slotRows.set(s.slot, row);
      slotList.append(row);
    }
    status.textContent = '';
    render();
    slotPreviews(slots);
  }

  async function refreshLocal(): Promise<void> {
    selLocal = null;
    importArmed = DISARMED;
    stopWithin(localList);
    localList.replaceChildren();
    localRows.clear();
    dropPreviews(localGroup);
    render();
    let entries: LocalWavEntry[];
    try {
      entries = required(parseLocalWavs(await invoke('storage_local_list', withMethod({ kind }))));
    } catch (e) {
      status.textContent = `library failed: ${errorText(e)}`;
      return;
    }
    if (entries.length === 0) localList.append(noteRow(shownText(LOCAL_EMPTY)));
    const jobs = entries.flatMap((entry) => {
      const r = localRow(kind, entry);
      const row = listRow(
        { name: r.file, detail: { text: shownText(r.detail.text), error: r.detail.error, title: r.detail.title } },
        () => {
          selectLocal(entry);
        },
      );
      localRows.set(entry, row);
      localList.append(row);
      if (!entry.importable) return [];
      const cell = waveCell();
      row.append(cell.el);
      return [
        async (current: () => boolean) => {
          try {
            const answer = await invoke('storage_local_preview', withMethod({ kind, path: entry.path }));
            if (current()) cell.show(required(parseWavePreview(answer)));
          } catch (e) {
            if (current()) cell.fail(errorText(e));
          }
        },
      ];
    });
    render();
    schedulePreviews(localGroup, jobs);
  }

  async function exportSlot(): Promise<void> {
    if (!sel) return;
    const label = slotLabel(kind, sel.slot);
    try {
      const path = await invoke('storage_export_slot', { kind, slot: sel.slot });
      log(`${label} → library: ${String(path)}`);
    } catch (e) {
      reportFailure(errorText(e));
      return;
    }
    await refreshLocal();
  }

  async function placeIntoSlot(): Promise<void> {
    if (!sel || !selLocal?.importable) return;
    const { slot } = sel;
    const file = selLocal;
    const label = slotLabel(kind, slot);
    const busy = showBusy(t('busy.placing'));
    try {
      const placed = await invoke('storage_import_wav', withMethod({ kind, slot, path: file.path }));
      log(`${file.file_name} → ${label}: ${String(placed)} (applied after Done ejects)`);
      await refreshSlots();
    } catch (e) {
      reportFailure(errorText(e));
    } finally {
      hideBusy(busy);
    }
  }

  async function deleteSlot(): Promise<void> {
    if (!sel) return;
    const label = slotLabel(kind, sel.slot);
    try {
      const deleted = await invoke('storage_delete_slot', { kind, slot: sel.slot });
      const names = Array.isArray(deleted) ? deleted.filter((n): n is string => typeof n === 'string') : [];
      log(`${label} deleted: ${deletedText(names)}`);
    } catch (e) {
      reportFailure(errorText(e));
      return;
    }
    await refreshSlots();
  }

  toLib.addEventListener('click', () => void exportSlot());
  toSlot.addEventListener('click', () => {
    const pressed = press(importArmed, performance.now());
    importArmed = pressed.state;
    render();
    if (pressed.act) void placeIntoSlot();
    else renderLater();
  });
  del.addEventListener('click', () => {
    const pressed = press(deleteArmed, performance.now());
    deleteArmed = pressed.state;
    render();
    if (pressed.act) void deleteSlot();
    else renderLater();
  });
  el('storage-slots-refresh', HTMLButtonElement).addEventListener('click', () => void refreshSlots());
  el('storage-local-refresh', HTMLButtonElement).addEventListener('click', () => void refreshLocal());
  el('storage-local-reveal', HTMLButtonElement).addEventListener('click', () => {
    invoke('storage_local_reveal', { kind }).catch((e: unknown) => {
      log(`storage_local_reveal failed: ${errorText(e)}`);
    });
  });

  return {
    refreshSlots,
    refreshLocal,
    reset() {
      sel = null;
      selLocal = null;
      importArmed = DISARMED;
      deleteArmed = DISARMED;
      dropPreviews(slotGroup);
      dropPreviews(localGroup);
      stopWithin(slotList);
      stopWithin(localList);
      render();
    },
  };
}
