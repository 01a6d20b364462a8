// A backup set as the interface builds it for backup_save_all, and its "manifest.json" read back.
//
// Beyond created_ms, device and each slot's slot, name, color and file, every slot carries `exists` (whether
// the slot held a stored preset, so a restore leaves empty slots alone) and `crc16` (the image checksum, so the
// stored files can be checked). Older sets lack both and read as before: every slot restorable, nothing to check.

import { backupFileName } from './backup-name';
import { imageChecksum } from './image-checksum';
import { isRecord, isText, isU16 } from '../common/record';
import { decodeName, type Image, presetColor } from '../preset';
import { isSlot } from '../common/slots';

export interface SlotRead {
  readonly slot: number;
  readonly image: Image;
  // From the slot's meta; true when not known, which restores the slot as older sets do.
  readonly exists: boolean;
}

export interface BackupFileIn {
  readonly file_name: string;
  readonly vps: readonly number[];
}

export interface BackupSet {
  readonly files: readonly BackupFileIn[];
  // JSON with two-space indentation.
  readonly manifest: string;
}

export interface ManifestSlot {
  readonly slot: number;
  readonly name: string;
  readonly color: number;
  // null when the entry names no file.
  readonly file: string | null;
  readonly exists: boolean;
  // null in older sets.
  readonly crc16: number | null;
}

// `device`: the DeviceInfo most recently read since start-up, or null.
export function backupSet(
  reads: readonly SlotRead[],
  createdMs: number,
  device: object | null,
): BackupSet {
  const files: BackupFileIn[] = [];
  const slots = reads.map(({ slot, image, exists }) => {
    const name = decodeName(image);
    const file = backupFileName(slot, name);
    files.push({ file_name: file, vps: [...image] });
    return { slot, name, color: presetColor(image), file, exists, crc16: imageChecksum(image) };
  });
  return { files, manifest: JSON.stringify({ created_ms: createdMs, device, slots }, null, 2) };
}

function slotList(text: string): unknown[] {
  try {
    const value: unknown = JSON.parse(text);
    return isRecord(value) && Array.isArray(value.slots) ? value.slots : [];
  } catch {
    return [];
  }
}

// The backup list's "n slots": the length of `slots`, 0 when the text does not parse.
export const manifestSlotCount = (text: string): number => slotList(text).length;

// The slot entries in manifest order. A manifest is a file on disk: entries without a slot number of 0-127
// cannot be restored anywhere and are left out; other fields that are missing or of the wrong type read as
// empty name, colour 0, no file, existing and unchecked.
export function manifestSlots(text: string): ManifestSlot[] {
  return slotList(text).flatMap((entry): ManifestSlot[] => {
    if (!isRecord(entry) || !isSlot(entry.slot)) return [];
    return [
      {
        slot: entry.slot,
        name: isText(entry.name) ? entry.name : '',
        color: isU16(entry.color) ? entry.color : 0,
        file: isText(entry.file) ? entry.file : null,
        exists: entry.exists !== false,
        crc16: isU16(entry.crc16) ? entry.crc16 : null,
      },
    ];
  });
}
