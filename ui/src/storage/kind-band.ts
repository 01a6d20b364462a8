// One kind's section of the STORAGE band (TABLES or SAMPLES): the drive's ten slots, the library's WAV files
// with the picture and sound of what each would become, and the actions between them.

import { isTextList, required } from '../common/record';
import type { Scope } from '../common/scope';
import { shownText } from '../common/text';
import { byId } from '../dom';
import { errorText } from '../error-text';
import { invoke } from '../ipc';
import {
  saveUserWavePictures,
  type UserSamplePicture,
  type UserTablePicture,
} from '../monitors';
import { hideBusy, log, reportFailure, showBusy, writeSetting } from '../shell';
import { ui } from '../state';
import { t } from '../strings';
import { armedButton, BandList, revealButton } from './band-list';
import { schedulePreviews } from './preview-queue';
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
import { waveCell } from './wave-cell';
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

export function wireKind(scope: Scope, kind: StorageKind, methodOf: MethodOf): KindBand {
  const el = <T extends HTMLElement>(id: string, type: abstract new () => T): T => byId(`${id}-${kind}`, type);
  const status = el('storage-status', HTMLSpanElement);
  const toLib = el('storage-to-lib', HTMLButtonElement);
  const toSlot = el('storage-to-slot', HTMLButtonElement);
  const del = el('storage-del', HTMLButtonElement);
  const note = el('storage-note', HTMLParagraphElement);

  const slots = new BandList<StorageSlot>(scope, el('storage-slot-list', HTMLOListElement), () => {
    importPress.disarm();
    deletePress.disarm();
    render();
  });
  const locals = new BandList<LocalWavEntry>(scope, el('storage-local-list', HTMLOListElement), () => {
    importPress.disarm();
    render();
  });
  const importPress = armedButton(scope, toSlot, render, placeIntoSlot);
  const deletePress = armedButton(scope, del, render, deleteSlot);

  const withMethod = (args: Record<string, unknown>): Record<string, unknown> => {
    const method = methodOf();
    return method === null ? args : { ...args, method };
  };

  function render(): void {
    const b = storageButtons(
      { kind, sel: slots.selected, selLocal: locals.selected, importArmed: importPress.state, deleteArmed: deletePress.state },
      performance.now(),
    );
    toLib.disabled = !b.toLibrary;
    toSlot.disabled = !b.toSlot;
    del.disabled = !b.del;
    note.textContent = b.note === null ? '' : shownText(b.note);
    note.classList.toggle('warn', b.warn);
    slots.mark();
    locals.mark();
  }

  function slotPreviews(listing: Scope, list: readonly StorageSlot[]): void {
    const run = slots.previews();
    if (run === null) return;
    const pictures: (Picture | null)[] = Array.from({ length: 10 }, () => null);
    const jobs = list.flatMap((s) => {
      const cell = s.wav?.valid ? waveCell(listing) : null;
      const row = slots.rowOf(s);
      if (!cell || !row || !s.wav) return [];
      row.append(cell.el);
      const name = s.wav.file_name;
      return [
        async (current: Scope) => {
          try {
            const preview = required(parseWavePreview(await invoke('storage_slot_preview', { kind, slot: s.slot })));
            if (!current.live) return;
            cell.show(preview);
            pictures[s.slot - 1] = pictureEntry(kind, name, preview);
          } catch (e) {
            if (current.live) cell.fail(errorText(e));
          }
        },
      ];
    });
    // Last in the queue: the EDIT page's previews get the pictures of this listing, all at once.
    jobs.push(async (current) => {
      if (current.live) saveUserWavePictures(kind, pictures);
      return Promise.resolve();
    });
    schedulePreviews(run, jobs);
  }

  async function refreshSlots(): Promise<void> {
    if (ui.mountedDrive === null) return;
    const run = slots.start();
    importPress.disarm();
    deletePress.disarm();
    render();
    let list: StorageSlot[];
    try {
      list = required(parseStorageSlots(await invoke('storage_slots', { kind })));
    } catch (e) {
      if (run.live) status.textContent = `slots failed: ${errorText(e)}`;
      return;
    }
    if (!run.live) return;
    writeSetting(userWavesKey(kind), JSON.stringify(userWaves(list)));
    for (const s of list) {
      const r = deviceSlotRow(s);
      const row = slots.add(run, s, {
        label: r.label,
        name: r.file,
        detail: r.detail && { text: shownText(r.detail.text), error: r.detail.error, title: r.detail.title },
        warning: r.extra && shownText(r.extra),
      });
      row.classList.toggle('empty-slot', s.wav === null);
    }
    status.textContent = '';
    render();
    slotPreviews(run, list);
  }

  async function refreshLocal(): Promise<void> {
    const run = locals.start();
    importPress.disarm();
    render();
    let entries: LocalWavEntry[];
    try {
      entries = required(parseLocalWavs(await invoke('storage_local_list', withMethod({ kind }))));
    } catch (e) {
      if (run.live) status.textContent = `library failed: ${errorText(e)}`;
      return;
    }
    if (!run.live) return;
    if (entries.length === 0) locals.note(shownText(LOCAL_EMPTY));
    const jobs = entries.flatMap((entry) => {
      const r = localRow(kind, entry);
      const row = locals.add(run, entry, {
        name: r.file,
        detail: { text: shownText(r.detail.text), error: r.detail.error, title: r.detail.title },
      });
      if (!entry.importable) return [];
      const cell = waveCell(run);
      row.append(cell.el);
      return [
        async (current: Scope) => {
          try {
            const answer = await invoke('storage_local_preview', withMethod({ kind, path: entry.path }));
            if (current.live) cell.show(required(parseWavePreview(answer)));
          } catch (e) {
            if (current.live) cell.fail(errorText(e));
          }
        },
      ];
    });
    render();
    const previews = locals.previews();
    if (previews !== null) schedulePreviews(previews, jobs);
  }

  async function exportSlot(): Promise<void> {
    const sel = slots.selected;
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
    const sel = slots.selected;
    const file = locals.selected;
    if (!sel || !file?.importable) return;
    const { slot } = sel;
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
    const sel = slots.selected;
    if (!sel) return;
    const label = slotLabel(kind, sel.slot);
    try {
      const deleted = await invoke('storage_delete_slot', { kind, slot: sel.slot });
      log(`${label} deleted: ${deletedText(isTextList(deleted) ? deleted : [])}`);
    } catch (e) {
      reportFailure(errorText(e));
      return;
    }
    await refreshSlots();
  }

  scope.listen(toLib, 'click', () => void exportSlot());
  scope.listen(el('storage-slots-refresh', HTMLButtonElement), 'click', () => void refreshSlots());
  scope.listen(el('storage-local-refresh', HTMLButtonElement), 'click', () => void refreshLocal());
  revealButton(scope, el('storage-local-reveal', HTMLButtonElement), 'storage_local_reveal', { kind });

  return {
    refreshSlots,
    refreshLocal,
    reset() {
      slots.clear();
      locals.clear();
      importPress.disarm();
      deletePress.disarm();
      render();
    },
  };
}
