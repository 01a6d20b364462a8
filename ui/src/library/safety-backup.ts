// Before slots are overwritten (Restore ALL, "← Slot"), what they hold is saved as a backup set of its own, so
// the write can be undone from the backup list. The set is named by its stamp and what it was taken before.
// When that backup cannot be taken, nothing is written.

import { type BackupResult, takeBackup } from './backup-run';
import { slotNumber } from '../common/slots';

// Set names keep to the backup name rule: letters, digits, space, "!", "-", ".", "?" and "_".
export const beforeRestoreSuffix = ' before restore';
export const beforeSlotSuffix = (slot: number): string => ` before slot ${slotNumber(slot)}`;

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
