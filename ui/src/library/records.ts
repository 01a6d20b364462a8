// The records of the library page: slot metas, library entries and backup sets as the core gives them.

import type { Parsed } from '../common/record';
import { isCount, isFlag, isImage, isText, isU16, isU8, listOf, type RecordOf, recordOf } from '../common/record';

const PRESET_META = { slot: isU8, exists: isFlag, name: isText, color: isU16 };
const LIBRARY_ENTRY = { file_name: isText, path: isText, vps: isImage, modified_ms: isCount };
const BACKUP_INFO = { dir_name: isText, path: isText, manifest: isText, modified_ms: isCount };
const BACKUP_FILE = { file_name: isText, vps: isImage };
const PRESET_READ = { slot: isU8, vps: isImage };

export type PresetMeta = RecordOf<typeof PRESET_META>;
export type LibraryEntry = RecordOf<typeof LIBRARY_ENTRY>;
export type BackupInfo = RecordOf<typeof BACKUP_INFO>;
export type BackupFile = RecordOf<typeof BACKUP_FILE>;
export type PresetRead = RecordOf<typeof PRESET_READ>;

export const parsePresetMeta = (v: unknown): Parsed<PresetMeta> => recordOf(v, 'preset meta', PRESET_META);

export const parsePresetRead = (v: unknown): Parsed<PresetRead> => recordOf(v, 'preset read', PRESET_READ);

export const parseLibraryList = (v: unknown): Parsed<LibraryEntry[]> =>
  listOf(v, 'library entry', (item, what) => recordOf(item, what, LIBRARY_ENTRY));

export const parseBackupList = (v: unknown): Parsed<BackupInfo[]> =>
  listOf(v, 'backup', (item, what) => recordOf(item, what, BACKUP_INFO));

export const parseBackupFiles = (v: unknown): Parsed<BackupFile[]> =>
  listOf(v, 'backup file', (item, what) => recordOf(item, what, BACKUP_FILE));
