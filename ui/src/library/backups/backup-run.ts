// Taking a backup set of some slots: the streams are held off, each slot's image is read, several slots at once
// (3 tries, 150 ms apart; a slot that cannot be read fails the whole run, and nothing is written), the set goes to
// the core in one backup_save_all, and is then read back from disk and checked against what the pedal sent.
// "Backup all slots" takes all 128; the firmware page takes the same set before an install.

import { readInOrder } from '../../common/ordered-reads';
import { pathFrom, required } from '../../common/record';
import type { Scope } from '../../common/scope';
import { errorText } from '../../error-text';
import { invoke } from '../../ipc';
import { type DeviceInfo, pauseStreams } from '../../shell';
import type { Image } from '../../preset';
import { setSlotImage, setSlotMeta, ui, uiEvents } from '../../state';
import { readImage, readMeta } from '../slots/slot-reads';
import {
  type BackupCheck,
  backupSet,
  backupStamp,
  checkBackup,
  manifestSlots,
  parseBackupFiles,
  type SlotRead,
} from './backup-set';

const READ_TRIES = 3;

export interface BackupResult {
  readonly stamp: string;
  readonly path: string;
  readonly check: BackupCheck;
}

// The manifest names the pedal most recently read since start-up, also after it went away.
let lastDevice: DeviceInfo | null = null;

export function rememberDevices(scope: Scope): void {
  scope.on(uiEvents, 'change', (s) => {
    if (s.deviceInfo !== null) lastDevice = s.deviceInfo;
  });
}

// Whether the slot holds a stored preset. An image with any byte set does; one of zeros is what the pedal gives
// for an empty slot and for a stored blank one alike, so its meta tells (as read on this connection, or now).
async function slotExists(slot: number, image: Image): Promise<boolean> {
  if (image.some((byte) => byte !== 0)) return true;
  const known = ui.slotMetas.get(slot);
  if (known !== undefined) return known.exists;
  const meta = await readMeta(slot, READ_TRIES);
  setSlotMeta(slot, meta);
  return meta.exists;
}

// One read a slot, kept in the state as read: the image holds the name and the colour the set needs.
export async function readSlot(slot: number): Promise<SlotRead> {
  const image = await readImage(slot, READ_TRIES);
  setSlotImage(slot, image);
  return { slot, image, exists: await slotExists(slot, image) };
}

// `suffix` follows the stamp in the set's name (it must keep to the backup name rule); `progress` hears each
// slot before it is read, with its index in `slots`.
export async function takeBackup(
  slots: readonly number[],
  suffix: string,
  progress: (slot: number, index: number) => void,
): Promise<BackupResult> {
  const release = await pauseStreams();
  try {
    const reads: SlotRead[] = [];
    const failure = await readInOrder(slots, {
      read: readSlot,
      waiting: progress,
      take: (_, read) => void reads.push(read),
    });
    if (failure !== null) throw failure.error;
    const createdMs = Date.now();
    const stamp = backupStamp(createdMs) + suffix;
    const set = backupSet(reads, createdMs, lastDevice);
    const saved = await invoke('backup_save_all', { stamp, files: set.files, manifest: set.manifest });
    const path = required(pathFrom('backup_save_all', saved));
    let check: BackupCheck;
    try {
      check = checkBackup(manifestSlots(set.manifest), required(parseBackupFiles(await invoke('backup_read', { dirName: stamp }))));
    } catch (e) {
      throw new Error(`${stamp} was written but cannot be read back: ${errorText(e)}`);
    }
    return { stamp, path, check };
  } finally {
    await release();
  }
}

type Progress = (done: number, count: number) => void;

// Throws when the set could not be written or does not read back as it was sent.
export async function safetyBackup(slots: readonly number[], suffix: string, progress: Progress): Promise<BackupResult> {
  const result = await takeBackup(slots, suffix, (_slot, index) => {
    progress(index, slots.length);
  });
  if (result.check.differing.length > 0) {
    throw new Error(`${result.stamp} does not read back as it was sent (slots ${result.check.differing.join(', ')})`);
  }
  return result;
}
