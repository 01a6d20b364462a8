// The restore dialog of one backup set: its slots with what can be written back, "Restore slot" for the chosen
// one and "Restore ALL…" (two presses) for every restorable slot, after a backup of what they hold now.

import { chip, element } from '../../common/elements';
import { required } from '../../common/record';
import { Runs, type Scope } from '../../common/scope';
import { slotNumber } from '../../common/slots';
import { setText, shownText, shownTexts } from '../../common/text';
import { ArmedPress } from '../../common/two-press';
import { byId } from '../../dom';
import { errorText } from '../../error-text';
import { invoke } from '../../ipc';
import { holdBackground, log, needsReadBack, readBackSlot, reportFailure } from '../../shell';
import { t } from '../../strings';
import { RowList } from '../row-list';
import { slotWritten } from '../slots/slot-reads';
import { beforeRestoreSuffix, safetyBackup } from './backup-run';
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

export interface RestoreHooks {
  // A backup set was added (the one taken before Restore ALL).
  readonly backupsChanged: () => void;
}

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

  constructor(
    scope: Scope,
    private readonly hooks: RestoreHooks,
  ) {
    this.openings = new Runs(scope);
    this.list = new RowList(scope, el.list(), {
      onSelect: () => {
        this.selectionChanged();
      },
    });
    scope.listen(el.write(), 'click', () => void this.restoreOne());
    scope.listen(el.all(), 'click', () => {
      if (this.all.press()) void this.restoreAll();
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

  async open(set: BackupInfo): Promise<void> {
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
    this.list.setRows(this.rows.map((row, i) => ({ key: String(i), el: rowElement(row), selectable: row.state === 'ready' })));
    this.drawButtons();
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
      let failure: string | null = null;
      try {
        await invoke('preset_write', { slot: row.slot, vps: image });
        log(`RESTORE ${this.dirName} slot ${row.slot}`);
        setText(el.status(), shownText(restoredOne(row)));
      } catch (e) {
        failure = `restore of slot ${row.slot} failed: ${errorText(e)}`;
      }
      await slotWritten(row.slot);
      // The slot may hold the image even so: what it holds is read back before the failure shows.
      if (failure !== null) reportFailure(failure, { readBack: needsReadBack(failure) && (await readBackSlot(row.slot)) });
    });
  }

  private restoreAll(): Promise<void> {
    return this.writing(async () => {
      const status = el.status();
      const written = this.rows.filter((row) => row.state === 'ready').map((row) => row.slot);
      try {
        await safetyBackup(written, beforeRestoreSuffix, (n, total) => {
          setText(status, t('bak.safety', { n, count: total }));
        });
      } catch (e) {
        const text = t('bak.safety_failed', { err: errorText(e) });
        setText(status, text);
        reportFailure(text);
        return;
      } finally {
        this.hooks.backupsChanged();
      }
      let tally = NO_RESTORES;
      for (const row of this.rows) {
        setText(status, restoringText(row.slot, this.rows.length));
        const without = outcomeWithoutWrite(row);
        if (without !== null || row.image === null) {
          tally = count(tally, without ?? 'failed');
          continue;
        }
        try {
          await invoke('preset_write', { slot: row.slot, vps: row.image });
          tally = count(tally, 'restored');
        } catch (e) {
          tally = count(tally, 'failed');
          log(`restore of slot ${row.slot} failed: ${errorText(e)}`);
        }
        await slotWritten(row.slot);
      }
      const summary = shownTexts(restoreSummary(tally));
      setText(status, summary);
      log(`RESTORE ALL ${this.dirName}: ${summary}`);
    });
  }
}

function rowElement(row: RestoreRow): HTMLDivElement {
  const el = element('div', `restore-row ${row.state}`);
  const name = element('span', 'row-name', row.name);
  if (row.suffix !== null) name.append(element('span', 'row-suffix', shownText(row.suffix)));
  el.append(element('span', 'row-num', slotNumber(row.slot)), chip(row.state === 'empty' ? null : row.color), name);
  return el;
}
