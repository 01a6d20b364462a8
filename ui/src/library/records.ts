// The records of the library page: library entries and backup sets as the core gives them.

import type { Parsed } from '../common/record';
import { isCount, isImage, isText, listOf, type RecordOf, recordOf } from '../common/record';

const LIBRARY_ENTRY = { file_name: isText, path: isText, vps: isImage, modified_ms: isCount };
const BACKUP_INFO = { dir_name: isText, path: isText, manifest: isText, modified_ms: isCount };
const BACKUP_FILE = { file_name: isText, vps: isImage };

export type LibraryEntry = RecordOf<typeof LIBRARY_ENTRY>;
export type BackupInfo = RecordOf<typeof BACKUP_INFO>;
export type BackupFile = RecordOf<typeof BACKUP_FILE>;

export const parseLibraryList = (v: unknown): Parsed<LibraryEntry[]> =>
  listOf(v, 'library entry', (item, what) => recordOf(item, what, LIBRARY_ENTRY));

export const parseBackupList = (v: unknown): Parsed<BackupInfo[]> =>
  listOf(v, 'backup', (item, what) => recordOf(item, what, BACKUP_INFO));

export const parseBackupFiles = (v: unknown): Parsed<BackupFile[]> =>
  listOf(v, 'backup file', (item, what) => recordOf(item, what, BACKUP_FILE));
