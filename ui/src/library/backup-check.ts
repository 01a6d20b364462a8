// Checking a stored backup set against its manifest: after Backup all, the set is read back with backup_read
// and every slot's file must be there with the checksum taken from the pedal's image.

import { imageChecksum } from './image-checksum';
import type { ManifestSlot } from './manifest';
import type { BackupFile } from './records';
import { keyed, type UiText } from '../common/text';

export interface BackupCheck {
  readonly slots: number;
  // Slots whose file is missing or differs, in manifest order.
  readonly differing: readonly number[];
  // Slots present but without a checksum to compare (older sets).
  readonly unchecked: number;
}

export function checkBackup(slots: readonly ManifestSlot[], files: readonly BackupFile[]): BackupCheck {
  const byName = new Map(files.map((f) => [f.file_name, f.vps]));
  const differing: number[] = [];
  let unchecked = 0;
  for (const entry of slots) {
    const image = entry.file === null ? undefined : byName.get(entry.file);
    if (!image) differing.push(entry.slot);
    else if (entry.crc16 === null) unchecked++;
    else if (imageChecksum(image) !== entry.crc16) differing.push(entry.slot);
  }
  return { slots: slots.length, differing, unchecked };
}

// "128 slots, verified"; the differing slots; or just "n slots" when there was nothing to compare with.
export function backupCheckText(check: BackupCheck): UiText {
  if (check.differing.length > 0) return keyed('bak.verify_failed', { slots: check.differing.join(', ') });
  if (check.unchecked > 0) return keyed('lib.slots', { n: check.slots });
  return keyed('bak.verified', { n: check.slots });
}
