// The rules of a backup set: the records the core gives (backup_list, backup_read), the names inside a set (its
// stamp and one preset file per slot), the image checksum kept per slot, the set built for backup_save_all with
// its "manifest.json" read back, and the check of a stored set against that manifest.
//
// Beyond created_ms, device and each slot's slot, name, color and file, every slot carries `exists` (whether
// the slot held a stored preset, so a restore leaves empty slots alone) and `crc16` (the image checksum,
// CRC-16/CCITT-FALSE as on the device link, so the stored files can be checked). Older sets lack both and read
// as before: every slot restorable, nothing to check.

import {
  isCount,
  isImage,
  isRecord,
  isText,
  isU16,
  listOf,
  type Parsed,
  recordOf,
  type RecordOf,
} from '../../common/record';
import { isSlot, slotNumber } from '../../common/slots';
import { counted, keyed, type UiText } from '../../common/text';
import { decodeName, fileNameSeed, type Image, presetColor } from '../../preset';

const BACKUP_INFO = { dir_name: isText, path: isText, manifest: isText, modified_ms: isCount };
const BACKUP_FILE = { file_name: isText, vps: isImage };

export type BackupInfo = RecordOf<typeof BACKUP_INFO>;
export type BackupFile = RecordOf<typeof BACKUP_FILE>;

export const parseBackupList = (v: unknown): Parsed<BackupInfo[]> =>
  listOf(v, 'backup', (item, what) => recordOf(item, what, BACKUP_INFO));

export const parseBackupFiles = (v: unknown): Parsed<BackupFile[]> =>
  listOf(v, 'backup file', (item, what) => recordOf(item, what, BACKUP_FILE));

// CRC-16/CCITT-FALSE: polynomial 0x1021, start 0xFFFF, no reflection, no final XOR.
export function imageChecksum(bytes: ArrayLike<number>): number {
  let crc = 0xffff;
  for (let i = 0; i < bytes.length; i++) {
    crc ^= (bytes[i] ?? 0) << 8;
    for (let bit = 0; bit < 8; bit++) crc = crc & 0x8000 ? ((crc << 1) ^ 0x1021) & 0xffff : (crc << 1) & 0xffff;
  }
  return crc;
}

// From the decoded name: keep A-Z, a-z, 0-9, space, "_", "-", "!" and "?"; "?" becomes "_"; trailing spaces
// and underscores go; spaces become "_"; "preset" when nothing is left.
export function backupName(name: string): string {
  const kept = name
    .replace(/[^A-Za-z0-9 _\-!?]/g, '')
    .replace(/\?/g, '_')
    .replace(/[ _]+$/, '')
    .replace(/ /g, '_');
  return fileNameSeed(kept);
}

// "slot012_MY_PRESET.vps"
export const backupFileName = (slot: number, name: string): string => `slot${slotNumber(slot)}_${backupName(name)}.vps`;

// The local time as "20250131_235959". `timeZone` undefined: the computer's own zone.
export function backupStamp(ms: number, timeZone?: string): string {
  const options: Intl.DateTimeFormatOptions = {
    year: 'numeric',
    month: '2-digit',
    day: '2-digit',
    hour: '2-digit',
    minute: '2-digit',
    second: '2-digit',
    hourCycle: 'h23',
  };
  if (timeZone !== undefined) options.timeZone = timeZone;
  const parts = new Intl.DateTimeFormat('en-US', options).formatToParts(ms);
  const part = (type: Intl.DateTimeFormatPartTypes): string => parts.find((p) => p.type === type)?.value ?? '';
  return `${part('year')}${part('month')}${part('day')}_${part('hour')}${part('minute')}${part('second')}`;
}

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
export function backupSet(reads: readonly SlotRead[], createdMs: number, device: object | null): BackupSet {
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
  if (check.unchecked > 0) return counted('lib.slots', check.slots);
  return counted('bak.verified', check.slots);
}
