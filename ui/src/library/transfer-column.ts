// The action column between the panes: "→ Library" copies the selected slot into the library, "← Slot" (two
// presses) writes the selected library preset into the selected slot (the core keeps what the slot held as a
// restore point); "Compare" shows the difference of the two.

import type { Scope } from '../common/scope';
import { noteSlotWrite } from '../common/slot-writes';
import { setText, shownText } from '../common/text';
import { ArmedPress } from '../common/two-press';
import { writeOp } from '../common/write-op';
import { byId } from '../dom';
import { errorText } from '../error-text';
import { invoke } from '../ipc';
import { decodeName, fileNameSeed, type PresetMeta } from '../preset';
import { log, needsReadBack, readBackSlot, reportFailure } from '../shell';
import { setSlotImage, ui } from '../state';
import { fileSide, openDiff, slotSide } from '../compare';
import { type LibraryEntry, listLibrary } from './files/library-store';
import { readImage, slotWritten } from './slots/slot-reads';
import { transferView } from './transfer';

const READ_TRIES = 3;

export interface TransferSelection {
  readonly slot: () => PresetMeta | null;
  readonly entry: () => LibraryEntry | null;
  readonly listing: () => boolean;
}

export class TransferColumn {
  private readonly toSlot = new ArmedPress(() => {
    this.draw();
  });
  private busy = false;

  constructor(
    scope: Scope,
    private readonly selection: TransferSelection,
  ) {
    scope.listen(byId('xfer-to-lib', HTMLButtonElement), 'click', () => void this.copyToLibrary());
    scope.listen(byId('xfer-to-slot', HTMLButtonElement), 'click', () => {
      if (this.toSlot.press()) void this.writeToSlot();
    });
    scope.listen(byId('xfer-compare', HTMLButtonElement), 'click', () => void this.compare());
  }

  // Changing either selection disarms "← Slot".
  selectionChanged(): void {
    this.toSlot.disarm();
    this.draw();
  }

  draw(): void {
    const view = transferView(
      {
        synced: ui.editBuffer !== null,
        listing: this.selection.listing(),
        slot: this.selection.slot(),
        entry: this.selection.entry(),
        toSlotArmed: this.toSlot.armed,
      },
    );
    byId('xfer-to-lib', HTMLButtonElement).disabled = !view.toLibrary || this.busy;
    const toSlot = byId('xfer-to-slot', HTMLButtonElement);
    toSlot.disabled = !view.toSlot || this.busy;
    toSlot.classList.toggle('armed', view.warn);
    byId('xfer-compare', HTMLButtonElement).disabled = !view.compare || this.busy;
    const note = byId('mgr-note', HTMLParagraphElement);
    setText(note, view.note === null ? '' : shownText(view.note));
    note.classList.toggle('warn', view.warn);
  }

  private async run(work: () => Promise<void>): Promise<void> {
    if (this.busy) return;
    this.busy = true;
    this.draw();
    try {
      await work();
    } finally {
      this.busy = false;
      this.draw();
    }
  }

  private copyToLibrary(): Promise<void> {
    return this.run(async () => {
      const meta = this.selection.slot();
      if (meta === null) return;
      try {
        const image = await readImage(meta.slot, READ_TRIES);
        setSlotImage(meta.slot, image);
        const path = await invoke('library_save', { vps: image, name: fileNameSeed(decodeName(image)) });
        log(`SLOT ${meta.slot} → LIBRARY ${String(path)}`);
      } catch (e) {
        reportFailure(`→ Library failed: ${errorText(e)}`);
      }
      await listLibrary();
    });
  }

  // The slot is read afresh: the pedal may have changed it since the list was read.
  private compare(): Promise<void> {
    return this.run(async () => {
      const meta = this.selection.slot();
      const entry = this.selection.entry();
      if (meta === null || entry === null) return;
      let image;
      try {
        image = await readImage(meta.slot, READ_TRIES);
      } catch (e) {
        reportFailure(`compare failed: ${errorText(e)}`);
        return;
      }
      setSlotImage(meta.slot, image);
      openDiff(slotSide(meta.slot, image), fileSide(entry.file_name, entry.vps));
    });
  }

  private writeToSlot(): Promise<void> {
    return this.run(async () => {
      const meta = this.selection.slot();
      const entry = this.selection.entry();
      if (meta === null || entry === null) return;
      const op = writeOp('slot_from', entry.file_name);
      let failure: string | null = null;
      try {
        await invoke('preset_write', { slot: meta.slot, vps: entry.vps, op });
        log(`LIBRARY ${entry.file_name} → SLOT ${meta.slot}`);
      } catch (e) {
        failure = `preset_write failed: ${errorText(e)}`;
      }
      await slotWritten(meta.slot);
      if (failure === null) noteSlotWrite(meta.slot, op);
      // The slot may hold the entry even so: what it holds is read back before the failure shows.
      else reportFailure(failure, { readBack: needsReadBack(failure) && (await readBackSlot(meta.slot)) });
    });
  }
}
