// The BACKUPS band: "Backup all slots" with its status, and the list of backup sets with Restore… and Delete….

import { element } from '../../common/elements';
import { required } from '../../common/record';
import { Runs, type Scope } from '../../common/scope';
import { allSlots, SLOT_COUNT } from '../../common/slots';
import { counted, setText, shownText } from '../../common/text';
import { ArmedPress } from '../../common/two-press';
import { byId } from '../../dom';
import { errorText } from '../../error-text';
import { invoke } from '../../ipc';
import { log, reportFailure } from '../../shell';
import { ui } from '../../state';
import { t } from '../../strings';
import { listDate } from '../date-text';
import { takeBackup } from './backup-run';
import { backupCheckText, type BackupInfo, manifestSlotCount, parseBackupList } from './backup-set';

const backupReading = (slot: number): string => `reading ${slot}/${SLOT_COUNT}…`;
const backupDone = (stamp: string): string => `OK → ${stamp}`;
const FAILED = 'failed';

export interface BackupsHooks {
  readonly restore: (set: BackupInfo) => void;
}

interface SetRow {
  readonly el: HTMLElement;
  readonly restore: HTMLButtonElement;
}

export class BackupsBand {
  private running = false;
  private rows: SetRow[] = [];
  // Each listing's rows and their buttons; a newer listing replaces them.
  private readonly listings: Runs;

  constructor(
    scope: Scope,
    private readonly hooks: BackupsHooks,
  ) {
    this.listings = new Runs(scope);
    scope.listen(byId('backup-all', HTMLButtonElement), 'click', () => void this.backupAll());
  }

  // Backup all and Restore… need a synced pedal.
  refreshButtons(): void {
    const synced = ui.editBuffer !== null;
    byId('backup-all', HTMLButtonElement).disabled = !synced || this.running;
    for (const row of this.rows) row.restore.disabled = !synced;
  }

  async list(): Promise<void> {
    const run = this.listings.start();
    let sets: BackupInfo[];
    try {
      sets = required(parseBackupList(await invoke('backup_list')));
    } catch (e) {
      log(`backup_list failed: ${errorText(e)}`);
      return;
    }
    if (!run.live) return;
    this.rows = sets.map((set) => this.row(run, set));
    const list = byId('backup-list', HTMLDivElement);
    list.replaceChildren(...this.rows.map((row) => row.el));
    if (sets.length === 0) list.append(element('p', 'list-empty', '—'));
    this.refreshButtons();
  }

  private row(run: Scope, set: BackupInfo): SetRow {
    const el = element('div', 'backup-row');
    const restore = element('button', 'backup-restore', 'Restore…');
    restore.type = 'button';
    restore.title = t('bak.restore.title');
    run.listen(restore, 'click', () => {
      this.hooks.restore(set);
    });
    const remove = element('button', 'backup-delete', 'Delete…');
    remove.type = 'button';
    remove.title = t('bak.del.title');
    const removal = new ArmedPress(() => {
      remove.textContent = removal.armed ? t('confirm.delete') : 'Delete…';
      remove.classList.toggle('armed', removal.armed);
    });
    run.listen(remove, 'click', () => {
      if (removal.press()) void this.remove(set.dir_name);
    });
    const name = element('span', 'backup-name', set.dir_name);
    name.title = set.path;
    el.append(
      name,
      element('span', 'backup-count', shownText(counted('lib.slots', manifestSlotCount(set.manifest)))),
      element('span', 'row-date', listDate(set.modified_ms)),
      restore,
      remove,
    );
    return { el, restore };
  }

  private async remove(dirName: string): Promise<void> {
    try {
      await invoke('backup_delete', { dirName });
      log(`BACKUP DELETE ${dirName}`);
    } catch (e) {
      reportFailure(`backup_delete failed: ${errorText(e)}`);
    }
    await this.list();
  }

  private async backupAll(): Promise<void> {
    if (this.running || ui.editBuffer === null) return;
    this.running = true;
    this.refreshButtons();
    const status = byId('backup-status', HTMLSpanElement);
    status.classList.remove('failed', 'ok');
    try {
      const result = await takeBackup(allSlots(), '', (slot) => {
        setText(status, backupReading(slot));
      });
      log(`BACKUP ALL ${SLOT_COUNT} slots → ${result.path}`);
      const check = shownText(backupCheckText(result.check));
      setText(status, `${backupDone(result.stamp)} — ${check}`);
      if (result.check.differing.length > 0) {
        status.classList.add('failed');
        reportFailure(`backup ${result.stamp}: ${check}`);
      } else status.classList.add('ok');
    } catch (e) {
      setText(status, FAILED);
      status.classList.add('failed');
      reportFailure(`backup failed: ${errorText(e)}`, { op: 'backup' });
    } finally {
      this.running = false;
      this.refreshButtons();
      await this.list();
    }
  }
}
