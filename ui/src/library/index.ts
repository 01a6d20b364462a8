// The LIBRARY page: the slot manager (device slots, library, the transfers between them), the backups and their
// restore dialog, INFO, and the slot picker the header's Save As and the bank grid open. Other pages call the
// few functions exported here.

import { Scope } from '../common/scope';
import { type Duplicates, findDuplicates } from '../compare';
import { shownText } from '../common/text';
import { saveAs, saveIntoSlot } from '../editor';
import { openFileHistory, openSlotHistory } from '../history';
import { byId } from '../dom';
import { hooks, leaveSound, setSaveFirst, showStatus, soundUnsaved, switchPage } from '../shell';
import { ui, uiEvents } from '../state';
import { t } from '../strings';
import { rememberDevices } from './backups/backup-run';
import { BackupsBand } from './backups/backups-band';
import { firmwareBackups, watchFirmwareReturn } from './backups/firmware-net';
import { RestoreDialog } from './backups/restore-dialog';
import { loadEntry, overwriteLoaded } from './files/current-sound';
import { LibraryPane } from './files/library-pane';
import { type LibraryEntry, libraryEntries, libraryEvents, listLibrary } from './files/library-store';
import { drawInfo } from './info-band';
import { DevicePane } from './slots/device-pane';
import { saveAsFooter } from './slots/picker';
import { cancelPicker, isPickerOpen, openPicker, wirePicker } from './slots/picker-dialog';
import { slotWritten } from './slots/slot-reads';
import { editedSlot, syncMarks } from './slots/sync-marks';
import { TransferColumn } from './transfer-column';
import './library.css';

export { guardFirmware } from './backups/firmware-net';
export { installingVersion } from './backups/firmware-check';
export { listLibrary } from './files/library-store';
export { auditioningText } from './slots/picker';
export { isPickerOpen, openPicker, setPickerStatus, type PickerRequest } from './slots/picker-dialog';
export { readMeta } from './slots/slot-reads';

// The slot picker for saving the sound: the header's Save As, and "Save first" for a sound with no slot or file
// to go to. `saved` hears whether the sound was saved, once the picker is done (its Save to Library counts too).
function openSaveAs(save: (slot: number) => Promise<boolean>, saved: ((done: boolean) => void) | null): void {
  openPicker({
    title: t('picker.saveas.title'),
    writeLabel: 'Overwrite',
    footer: (meta) => shownText(saveAsFooter(meta)),
    action: async (meta) => {
      const done = await save(meta.slot);
      saved?.(done);
    },
    onClose: (chosen) => {
      if (chosen === null) saved?.(!soundUnsaved());
    },
    offerLibrary: true,
  });
}

// The slots whose images were read (and that hold a preset) and the library's files.
function sameSounds(entries: readonly LibraryEntry[]): Duplicates {
  const slots = [...ui.slotImages].flatMap(([slot, image]) => (ui.slotMetas.get(slot)?.exists === true ? [{ slot, image }] : []));
  return findDuplicates(slots, entries.map((e) => ({ fileName: e.file_name, image: e.vps })));
}

// The page is wired once and stays for the program's life: its scope owns every listener it sets up.
export function wireLibraryPage(): void {
  const scope = new Scope();
  rememberDevices(scope);
  wirePicker(scope);

  let queued = false;
  const redraw = (): void => {
    queued = false;
    const same = sameSounds(libraryEntries());
    device.redrawRows(syncMarks(libraryEntries()), same);
    library.sameSoundsChanged(same);
    selectionChanged();
  };
  // Marks and badges follow many small changes; they are worked out once per frame.
  const scheduleRedraw = (): void => {
    if (queued) return;
    queued = true;
    scope.frame(redraw);
  };
  const selectionChanged = (): void => {
    transfer.draw();
    byId('slots-history', HTMLButtonElement).disabled = device.selected === null;
    drawInfo(device.selected, library.selected);
  };
  const refreshButtons = (): void => {
    device.refreshButton();
    library.refreshButtons();
    backups.refreshButtons();
    transfer.draw();
  };

  const device = new DevicePane(scope, {
    onSelect: () => {
      transfer.selectionChanged();
      selectionChanged();
    },
    onListing: refreshButtons,
  });
  const library = new LibraryPane(scope, {
    onSelect: () => {
      transfer.selectionChanged();
      selectionChanged();
    },
    load: (entry) => leaveSound(() => loadEntry(entry)),
  });
  const backups = new BackupsBand(scope, { restore: (set) => void restore.open(set) });
  const restore = new RestoreDialog(scope);
  const transfer = new TransferColumn(scope, {
    slot: () => device.selected,
    entry: () => library.selected,
    listing: () => device.listing,
  });

  scope.listen(byId('slots-history', HTMLButtonElement), 'click', () => {
    const meta = device.selected;
    if (meta !== null) openSlotHistory(meta.slot);
  });
  scope.listen(byId('lib-history', HTMLButtonElement), 'click', () => {
    const file = library.selected?.file_name;
    if (file === undefined) return;
    openFileHistory(file, () => Promise.resolve(libraryEntries().find((e) => e.file_name === file)?.vps ?? null));
  });

  scope.on(firmwareBackups, 'taken', () => void backups.list());
  watchFirmwareReturn(scope, (set, slots) => {
    switchPage('library');
    void restore.open(set, slots);
  });

  scope.on(uiEvents, 'slot', (slot) => {
    device.slotChanged(slot);
    scheduleRedraw();
  });
  scope.on(libraryEvents, 'listed', scheduleRedraw);
  // The badges follow the current slot, the bank table and whether the sound was edited; the buttons follow
  // the connection.
  let shown = '';
  scope.on(uiEvents, 'change', () => {
    refreshButtons();
    const now = JSON.stringify([ui.currentSlot, ui.bankAssign, editedSlot()]);
    if (now === shown) return;
    shown = now;
    scheduleRedraw();
  });

  hooks.readSlotNames.add(() => void device.listAll());
  hooks.slotWritten.add((slot, meta) => void slotWritten(slot, meta));
  // A slot the pedal announces may have been saved on the pedal: its name and colour are read again.
  hooks.presetChanged.add((change) => void slotWritten(change.slot));
  hooks.libraryChanged.add(() => void listLibrary());
  hooks.overwriteLibraryFile.add((file) => {
    void overwriteLoaded(file).then((saved) => {
      if (saved) showStatus(t('hdr.saved_file', { file }), 'ok');
    });
  });
  hooks.openSaveAs.add(() => {
    openSaveAs(saveAs, null);
  });
  // "Save first" before leaving an unsaved sound: as Overwrite would, or through the picker when the sound has
  // no slot or file to go to (then the pedal is not moved to the slot: what follows is leaving it anyway).
  setSaveFirst(() => {
    const file = ui.loadedLibraryFile;
    if (file !== null) return overwriteLoaded(file);
    if (ui.currentSlot !== null) return saveIntoSlot(ui.currentSlot);
    return new Promise((resolve) => {
      openSaveAs(saveIntoSlot, resolve);
    });
  });
  hooks.deviceReset.add(() => {
    device.stop();
    device.clearSelection();
    transfer.selectionChanged();
    selectionChanged();
  });
  hooks.escapeKey.add(() => {
    if (isPickerOpen()) cancelPicker();
    else if (restore.isOpen) restore.close();
  });

  refreshButtons();
  selectionChanged();
  void listLibrary();
  void backups.list();
}
