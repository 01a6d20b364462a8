// The firmware safety net. Before the pedal goes to storage mode from the FIRMWARE page, and before an image is
// placed while it is synced, every slot is backed up and verified ("… before firmware 1.4.0"); when that fails
// the player is asked before going on. The set and the version it was taken under are remembered (local
// storage, so a restart in between does not lose them); when the pedal is back with another version, all slots
// are read and compared with the set, and the status line and the event log say what changed, with "Show" for
// the set's restore dialog.

import { Emitter } from '../../common/emitter';
import { readInOrder } from '../../common/ordered-reads';
import { isText, recordOf, required } from '../../common/record';
import type { Scope } from '../../common/scope';
import { allSlots, SLOT_COUNT } from '../../common/slots';
import { shownText } from '../../common/text';
import { errorText } from '../../error-text';
import { invoke } from '../../ipc';
import {
  firmwareVersion,
  hideBusy,
  log,
  openConfirm,
  pauseStreams,
  readSetting,
  reportFailure,
  showAction,
  showBusy,
  showStatus,
  writeSetting,
} from '../../shell';
import { ui, uiEvents } from '../../state';
import { t } from '../../strings';
import { readSlot, safetyBackup } from './backup-run';
import { type BackupInfo, manifestSlots, parseBackupFiles, parseBackupList } from './backup-set';
import { beforeFirmwareSuffix, changedSlots, firmwareReport, type SlotState } from './firmware-check';

const PENDING_KEY = 'fw.safetyNet';

interface Pending {
  readonly stamp: string;
  readonly from: string;
}

// The backup list gained a set.
export const firmwareBackups = new Emitter<{ taken: [] }>();

function readPending(): Pending | null {
  const text = readSetting(PENDING_KEY);
  if (text === null) return null;
  try {
    const parsed = recordOf(JSON.parse(text), 'firmware safety net', { stamp: isText, from: isText });
    return parsed.ok ? parsed.value : null;
  } catch {
    return null;
  }
}

// Runs `go` after a verified backup of all slots, or, when none can be taken, once the player agreed. Without a
// synced pedal there is nothing to back up, and `go` runs at once.
export async function guardFirmware(installing: string | null, go: () => Promise<void>): Promise<void> {
  const info = ui.deviceInfo;
  if (ui.editBuffer === null || info === null) {
    await go();
    return;
  }
  const busy = showBusy(t('fwnet.backing_up', { n: 0, count: SLOT_COUNT }));
  let failure: string | null = null;
  try {
    const result = await safetyBackup(allSlots(), beforeFirmwareSuffix(installing), (n, count) => {
      busy.say(t('fwnet.backing_up', { n, count }));
    });
    writeSetting(PENDING_KEY, JSON.stringify({ stamp: result.stamp, from: firmwareVersion(info) } satisfies Pending));
    log(`BACKUP before firmware → ${result.path}`);
    showStatus(t('fwnet.backup_done', { n: SLOT_COUNT, stamp: result.stamp }), 'ok');
  } catch (e) {
    failure = errorText(e);
    log(`backup before firmware failed: ${failure}`);
  } finally {
    hideBusy(busy);
    firmwareBackups.emit('taken');
  }
  if (failure === null) await go();
  else openConfirm(t('fwnet.backup_failed', { err: failure }), t('fwnet.go_on'), go);
}

async function backedUpSlots(stamp: string): Promise<{ set: BackupInfo; slots: SlotState[] }> {
  const set = required(parseBackupList(await invoke('backup_list'))).find((s) => s.dir_name === stamp);
  if (set === undefined) throw new Error(`the backup ${stamp} is gone`);
  const files = new Map(required(parseBackupFiles(await invoke('backup_read', { dirName: stamp }))).map((f) => [f.file_name, f.vps]));
  const slots = manifestSlots(set.manifest).map((s) => ({ slot: s.slot, exists: s.exists, image: s.file === null ? null : (files.get(s.file) ?? null) }));
  return { set, slots };
}

async function slotsNow(say: (n: number) => void): Promise<SlotState[]> {
  const release = await pauseStreams();
  try {
    const now: SlotState[] = [];
    const failure = await readInOrder(allSlots(), {
      read: readSlot,
      waiting: (_slot, index) => {
        say(index);
      },
      take: (_slot, read) => void now.push({ slot: read.slot, exists: read.exists, image: read.image }),
    });
    if (failure !== null) throw failure.error;
    return now;
  } finally {
    await release();
  }
}

async function compareAfterUpdate(pending: Pending, to: string, show: (set: BackupInfo, slots: readonly number[]) => void): Promise<void> {
  const from = pending.from;
  const busy = showBusy(t('fwnet.comparing', { from, to, n: 0, count: SLOT_COUNT }));
  try {
    const { set, slots } = await backedUpSlots(pending.stamp);
    const now = await slotsNow((n) => {
      busy.say(t('fwnet.comparing', { from, to, n, count: SLOT_COUNT }));
    });
    const changed = changedSlots(slots, now);
    const text = shownText(firmwareReport(from, to, now.length, changed));
    log(text);
    if (changed.length === 0) showStatus(text, 'ok');
    else
      showAction(text, {
        label: t('fwnet.show'),
        title: t('fwnet.show.title'),
        act: () => {
          show(set, changed);
        },
      });
  } catch (e) {
    reportFailure(t('fwnet.compare_failed', { from, to, err: errorText(e) }));
  } finally {
    hideBusy(busy);
  }
}

// Once per connection that brings the pedal back synced: a remembered set whose version moved is compared (and
// forgotten); one under the same version waits for the update still to come.
export function watchFirmwareReturn(scope: Scope, show: (set: BackupInfo, slots: readonly number[]) => void): void {
  let seen = false;
  scope.on(uiEvents, 'change', (s) => {
    const synced = s.editBuffer !== null && s.deviceInfo !== null;
    if (!synced) {
      seen = false;
      return;
    }
    if (seen) return;
    seen = true;
    const pending = readPending();
    const to = firmwareVersion(s.deviceInfo);
    if (pending === null || pending.from === to) return;
    writeSetting(PENDING_KEY, '');
    void compareAfterUpdate(pending, to, show);
  });
}
