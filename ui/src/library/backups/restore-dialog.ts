// The restore dialog of one backup set: its slots with what can be written back, "Restore slot" for the chosen
// one and "Restore ALL…" (two presses) for every restorable slot. What each write replaces the core keeps as a
// restore point; one Restore ALL's points share one op, so the History view shows them as one operation.

import { chip, element } from '../../common/elements';
import { required } from '../../common/record';
import { Runs, type Scope } from '../../common/scope';
import { slotNumber } from '../../common/slots';
import { setText, shownText, shownTexts } from '../../common/text';
import { noteSlotWrite } from '../../common/slot-writes';
import { ArmedPress } from '../../common/two-press';
import { writeOp } from '../../common/write-op';
import { byId } from '../../dom';
import { errorText } from '../../error-text';
import { invoke } from '../../ipc';
import { holdBackground, leaveSound, log, needsReadBack, readBackSlot, reportFailure, showStatus } from '../../shell';
import { t } from '../../strings';
import { RowList } from '../row-list';
import { slotWritten } from '../slots/slot-reads';
import { type BackupInfo, manifestSlots, parseBackupFiles } from './backup-set';
import {
  count,
  NO_RESTORES,
  outcomeWithoutWrite,
  restoredOne,
  type RestoreRow,
  restoreRows,
  restoreSummary,
  restoreTo,
  restoringText,
} from './restore-plan';

const readFailed = (error: string): string => `read failed: ${error}`;

const el = {
  modal: () => byId('restore-modal', HTMLDivElement),
  title: () => byId('restore-title', HTMLHeadingElement),
  status: () => byId('restore-status', HTMLParagraphElement),
  list: () => byId('restore-list', HTMLDivElement),
  label: () => byId('restore-confirm-label', HTMLSpanElement),
  write: () => byId('restore-write', HTMLButtonElement),
  all: () => byId('restore-all', HTMLButtonElement),
  cancel: () => byId('restore-cancel', HTMLButtonElement),
};

export class RestoreDialog {
  private readonly list: RowList;
  private rows: RestoreRow[] = [];
  private dirName = '';
  private running = false;
  // Each opening holds the background and its read; a read that answers after a newer opening or a close is
  // dropped.
  private readonly openings: Runs;
  private readonly all = new ArmedPress(() => {
    this.drawButtons();
  });

  constructor(scope: Scope) {
    this.openings = new Runs(scope);
    this.list = new RowList(scope, el.list(), {
      onSelect: () => {
        this.selectionChanged();
      },
    });
    // A restore may write the slot the sound being edited came from: an unsaved sound is asked about first.
    scope.listen(el.write(), 'click', () => void leaveSound(() => this.restoreOne()));
    scope.listen(el.all(), 'click', () => {
      if (this.all.press()) void leaveSound(() => this.restoreAll());
    });
    scope.listen(el.cancel(), 'click', () => {
      this.close();
    });
    scope.listen(el.modal(), 'click', (ev) => {
      if (ev.target === ev.currentTarget) this.close();
    });
  }

  get isOpen(): boolean {
    return !el.modal().hidden;
  }

  // `marked`: slots to point out (those a firmware update changed); the first of them is selected.
  async open(set: BackupInfo, marked: readonly number[] = []): Promise<void> {
    const opening = this.openings.start();
    this.dirName = set.dir_name;
    this.rows = [];
    this.list.setRows([]);
    this.all.disarm();
    setText(el.title(), `Restore — ${set.dir_name}`);
    setText(el.status(), '');
    el.cancel().textContent = 'Cancel';
    this.selectionChanged();
    el.modal().hidden = false;
    opening.add(holdBackground());
    el.cancel().focus();
    const slots = manifestSlots(set.manifest);
    let files;
    try {
      files = required(parseBackupFiles(await invoke('backup_read', { dirName: set.dir_name })));
    } catch (e) {
      if (!opening.live) return;
      setText(el.status(), readFailed(errorText(e)));
      log(`backup_read failed: ${errorText(e)}`);
      return;
    }
    if (!opening.live) return;
    this.rows = restoreRows(slots, files);
    setText(el.status(), t('restore.pick'));
    this.list.setRows(this.rows.map((row, i) => ({ key: String(i), el: rowElement(row, marked.includes(row.slot)), selectable: row.state === 'ready' })));
    const first = this.rows.findIndex((row) => row.state === 'ready' && marked.includes(row.slot));
    if (first >= 0) this.list.select(String(first));
    this.selectionChanged();
    el.list().focus();
  }

  // Cancel, Close, Escape and a click on the dimmed background; not while slots are being written.
  close(): void {
    if (this.running || el.modal().hidden) return;
    this.openings.stop();
    this.list.select(null);
    this.all.disarm();
    el.modal().hidden = true;
  }

  private get chosen(): RestoreRow | null {
    const key = this.list.selected;
    return key === null ? null : (this.rows[Number(key)] ?? null);
  }

  private selectionChanged(): void {
    const row = this.chosen;
    setText(el.label(), row === null ? '' : shownText(restoreTo(row)));
    this.drawButtons();
  }

  private drawButtons(): void {
    el.write().disabled = this.running || this.chosen === null;
    const all = el.all();
    all.disabled = this.running || this.rows.length === 0;
    all.textContent = this.all.armed ? t('confirm.restore_all') : 'Restore ALL…';
    all.classList.toggle('armed', this.all.armed);
    el.cancel().disabled = this.running;
  }

  private async writing(work: () => Promise<void>): Promise<void> {
    this.running = true;
    this.drawButtons();
    try {
      await work();
    } finally {
      this.running = false;
      el.cancel().textContent = 'Close';
      this.drawButtons();
    }
  }

  private restoreOne(): Promise<void> {
    const row = this.chosen;
    const image = row?.image;
    if (!row || !image) return Promise.resolve();
    return this.writing(async () => {
      const op = writeOp('restore', this.dirName);
      let failure: string | null = null;
      try {
        await invoke('preset_write', { slot: row.slot, vps: image, op });
        log(`RESTORE ${this.dirName} slot ${row.slot}`);
        setText(el.status(), shownText(restoredOne(row)));
      } catch (e) {
        failure = `restore of slot ${row.slot} failed: ${errorText(e)}`;
      }
      await slotWritten(row.slot);
      if (failure === null) noteSlotWrite(row.slot, op);
      // The slot may hold the image even so: what it holds is read back before the failure shows.
      else reportFailure(failure, { readBack: needsReadBack(failure) && (await readBackSlot(row.slot)) });
    });
  }

  // The whole run is one operation in the restore points, and it ends where the player sees it: the dialog
  // stays open (Close and Escape wait for it), its status counts the slots and then shows the outcome, which the
  // status line repeats.
  private restoreAll(): Promise<void> {
    return this.writing(async () => {
      const status = el.status();
      const op = writeOp('restore_all', this.dirName);
      let tally = NO_RESTORES;
      for (const [i, row] of this.rows.entries()) {
        setText(status, restoringText(i + 1, this.rows.length));
        const without = outcomeWithoutWrite(row);
        if (without !== null || row.image === null) {
          tally = count(tally, without ?? 'failed');
          continue;
        }
        try {
          await invoke('preset_write', { slot: row.slot, vps: row.image, op });
          tally = count(tally, 'restored');
        } catch (e) {
          tally = count(tally, 'failed');
          log(`restore of slot ${row.slot} failed: ${errorText(e)}`);
        }
        await slotWritten(row.slot);
      }
      const summary = shownTexts(restoreSummary(tally));
      setText(status, summary);
      showStatus(`Restore ALL ${this.dirName}: ${summary}`, tally.failed > 0 ? 'error' : 'ok');
      log(`RESTORE ALL ${this.dirName} (${op}): ${summary}`);
    });
  }
}

function rowElement(row: RestoreRow, marked: boolean): HTMLDivElement {
  const el = element('div', `restore-row ${row.state}${marked ? ' marked' : ''}`);
  const name = element('span', 'row-name', row.name);
  if (row.suffix !== null) name.append(element('span', 'row-suffix', shownText(row.suffix)));
  el.append(element('span', 'row-num', slotNumber(row.slot)), chip(row.state === 'empty' ? null : row.color), name);
  return el;
}
