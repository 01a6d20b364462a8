// The History room: the versions of a slot or library file, and the status line's "Undo" of a slot write. The
// library page and the header open the view; it is wired once, for the program's life.

import { Scope } from '../common/scope';
import { isImage, isText, listOf, recordOf, required } from '../common/record';
import { byId } from '../dom';
import { invoke } from '../ipc';
import { type Image, parsePresetRead } from '../preset';
import { hooks } from '../shell';
import { ui } from '../state';
import { HistoryDialog, type HistoryRequest } from './history-dialog';
import { offerUndo } from './undo-offer';
import './history.css';

export type { HistoryOf, HistoryRequest } from './history-dialog';

let dialog: HistoryDialog | null = null;

export function wireHistory(): void {
  const scope = new Scope();
  dialog = new HistoryDialog(scope);
  offerUndo(scope);
  hooks.escapeKey.add(() => {
    dialog?.close();
  });
  // The header's slot number opens the history of the sound's slot, or of the library file it was loaded from.
  scope.listen(byId('hdr-slot', HTMLSpanElement), 'click', () => {
    if (ui.editBuffer === null) return;
    const file = ui.loadedLibraryFile;
    if (file !== null) {
      openFileHistory(file, () => fileNow(file));
      return;
    }
    if (ui.currentSlot !== null) openSlotHistory(ui.currentSlot);
  });
}

export function openHistory(request: HistoryRequest): void {
  void dialog?.open(request);
}

// What a slot holds now, read from the pedal when not known; null when it cannot be read.
async function slotNow(slot: number): Promise<Image | null> {
  const known = ui.slotImages.get(slot);
  if (known !== undefined) return known;
  if (ui.editBuffer === null) return null;
  return required(parsePresetRead(await invoke('preset_read', { slot }))).vps;
}

export function openSlotHistory(slot: number): void {
  openHistory({ of: { kind: 'slot', slot }, current: () => slotNow(slot) });
}

export function openFileHistory(file: string, current: () => Promise<Image | null>): void {
  openHistory({ of: { kind: 'file', file }, current });
}

// What a library file holds now; null when it is gone.
async function fileNow(file: string): Promise<Image | null> {
  const files = required(listOf(await invoke('library_list'), 'library entry', (v, what) => recordOf(v, what, { file_name: isText, vps: isImage })));
  return files.find((f) => f.file_name === file)?.vps ?? null;
}
