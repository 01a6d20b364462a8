// The records of the storage and firmware pages as the core gives them.

import {
  type Check,
  isCount,
  isFlag,
  isNumberOrNull,
  isText,
  isTextList,
  isTextOrNull,
  isU16,
  listOf,
  type Parsed,
  recordOf,
  type RecordOf,
} from '../common/record';

export type StorageKind = 'table' | 'sample';

const SLOT_WAV = {
  file_name: isText,
  size: isCount,
  channels: isU16,
  sample_rate: isCount,
  bits: isU16,
  frames: isCount,
  icmt: isTextOrNull,
  valid: isFlag,
  detail: isText,
};
export type SlotWavInfo = RecordOf<typeof SLOT_WAV>;

const isSlotWavOrNull: Check<SlotWavInfo | null> = (v): v is SlotWavInfo | null =>
  v === null || recordOf(v, 'slot wav', SLOT_WAV).ok;
export const isStorageKind: Check<StorageKind> = (v): v is StorageKind => v === 'table' || v === 'sample';

const STORAGE_SLOT = { kind: isStorageKind, slot: isCount, wav: isSlotWavOrNull, extra_files: isTextList };
const LOCAL_WAV = {
  file_name: isText,
  path: isText,
  size: isCount,
  modified_ms: isCount,
  channels: isU16,
  sample_rate: isCount,
  bits: isU16,
  frames: isCount,
  importable: isFlag,
  note: isText,
  f0: isNumberOrNull,
  converted: isFlag,
};
const FW_ENTRY = { file_name: isText, path: isText, size: isCount, valid: isFlag, detail: isText };

export type StorageSlot = RecordOf<typeof STORAGE_SLOT>;
export type LocalWavEntry = RecordOf<typeof LOCAL_WAV>;
export type FwEntry = RecordOf<typeof FW_ENTRY>;

export const parseStorageSlots = (v: unknown): Parsed<StorageSlot[]> =>
  listOf(v, 'storage slot', (item, what) => recordOf(item, what, STORAGE_SLOT));

export const parseLocalWavs = (v: unknown): Parsed<LocalWavEntry[]> =>
  listOf(v, 'library wav', (item, what) => recordOf(item, what, LOCAL_WAV));

export const parseFwEntries = (v: unknown): Parsed<FwEntry[]> =>
  listOf(v, 'firmware image', (item, what) => recordOf(item, what, FW_ENTRY));
