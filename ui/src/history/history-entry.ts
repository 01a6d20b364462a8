// The entries of history_list, checked where they enter: newest first, one per write that replaced something.

import { isCount, isCountOrNull, isImage, isText, isTextOrNull, listOf, type Parsed, recordOf, type RecordOf } from '../common/record';

const isHashOrNull = (v: unknown): v is string | null => v === null || (typeof v === 'string' && /^[0-9a-f]{64}$/.test(v));

const HISTORY_ENTRY = {
  at_ms: isCount,
  target: isText,
  cause: isText,
  op: isText,
  before: isHashOrNull,
  after: isHashOrNull,
  name: isTextOrNull,
  color: isCountOrNull,
};

export type HistoryEntry = RecordOf<typeof HISTORY_ENTRY>;

export const parseHistoryList = (v: unknown): Parsed<HistoryEntry[]> =>
  listOf(v, 'history entry', (item, what) => recordOf(item, what, HISTORY_ENTRY));

export const parseHistoryImage = (v: unknown): Parsed<readonly number[]> => {
  const read = recordOf(v, 'history_read', { vps: isImage });
  return read.ok ? { ok: true, value: read.value.vps } : read;
};

export const slotTarget = (slot: number): string => `slot:${slot}`;
export const fileTarget = (file: string): string => `file:${file}`;
