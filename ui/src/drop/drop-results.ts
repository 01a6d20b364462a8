// The outcome of import_dropped: one toast line per file, and which lists to refresh.

import type { Parsed } from '../common/record';
import { type Check, isFlag, isRecord, isText, isTextOrNull, listOf, type RecordOf, recordOf } from '../common/record';
import type { StorageKind } from '../storage';
import type { DropKind } from './drop-sort';
import type { Keyed, UiText } from '../common/text';

// The core copies each item's kind, and the page sends only these four.
const isDropKind: Check<DropKind> = (v): v is DropKind =>
  v === 'preset' || v === 'table' || v === 'sample' || v === 'firmware';
const DROP_RESULT = { file_name: isText, kind: isDropKind, ok: isFlag, saved: isTextOrNull, note: isText };

export type DropResult = RecordOf<typeof DROP_RESULT>;

export const parseDropResults = (v: unknown): Parsed<DropResult[]> =>
  listOf(v, 'drop result', (item, what) => recordOf(item, what, DROP_RESULT));

// The files named when the program started (a preset opened from the file manager): the presets the core
// imported then, and the other files' paths, which go through the drop flow.
export interface OpenedFiles {
  readonly results: readonly DropResult[];
  readonly paths: readonly string[];
}

export function parseOpenedFiles(v: unknown): Parsed<OpenedFiles> {
  if (!isRecord(v)) return { ok: false, reason: 'opened files: not a record' };
  const record = v;
  const results = parseDropResults(record.results);
  if (!results.ok) return results;
  const paths = listOf(record.paths, 'opened file path', (item, what) =>
    isText(item) ? { ok: true as const, value: item } : { ok: false as const, reason: `${what}: not a text` },
  );
  if (!paths.ok) return paths;
  return { ok: true, value: { results: results.value, paths: paths.value } };
}

export const LIBRARY_FOLDER: Readonly<Record<DropKind, string>> = {
  preset: 'library/',
  table: 'library/tables/',
  sample: 'library/samples/',
  firmware: 'library/firmware/',
};

// The core stores a WAV that does not convert and a firmware image that fails its checks, and says so with this
// start of the note; the rest is the reason.
const STORED_ONLY = 'copied — ';

export function resultLine(r: DropResult): DropLine {
  if (!r.ok) return errorLine(`${r.file_name} — ${r.note}`);
  const stored = `${r.saved ?? r.file_name} → ${LIBRARY_FOLDER[r.kind]}`;
  // The reason leads: it is what the player must act on before the file is of any use.
  if (r.note.startsWith(STORED_ONLY)) return stagedLine(`${r.note.slice(STORED_ONLY.length)} — ${stored}`);
  return goodLine(r.note === '' ? stored : `${stored} — ${r.note}`);
}

// The command itself failed: one line with its error.
export const failureLine = (error: string): DropLine => errorLine(error);

export interface RefreshPlan {
  readonly library: boolean;
  readonly storageKinds: readonly StorageKind[];
  readonly firmware: boolean;
}

// The library list after an imported preset; while the drive is mounted, the storage lists of the imported
// kinds and the firmware library list.
export function refreshAfterImport(results: readonly DropResult[], mounted: boolean): RefreshPlan {
  const imported = new Set<DropKind>(results.filter((r) => r.ok).map((r) => r.kind));
  const storageKinds = mounted ? (['table', 'sample'] as const).filter((k) => imported.has(k)) : [];
  return { library: imported.has('preset'), storageKinds, firmware: mounted };
}

// One line of the drop toast (and of the event log): the file and what became of it. `staged`: stored in the
// library but not usable as it is.
export type DropTone = 'ok' | 'staged' | 'error';

export interface DropLine {
  readonly tone: DropTone;
  // Shown one after another.
  readonly parts: readonly UiText[];
}

export const TOAST_MS = 6000;

export const goodLine = (...parts: UiText[]): DropLine => ({ tone: 'ok', parts });
export const stagedLine = (...parts: UiText[]): DropLine => ({ tone: 'staged', parts });
export const errorLine = (...parts: UiText[]): DropLine => ({ tone: 'error', parts });

// The line as text, with keys looked up by the caller's `t`.
export const lineText = (line: DropLine, t: (text: Keyed) => string): string =>
  line.parts.map((p) => (typeof p === 'string' ? p : t(p))).join('');

// "DROP OK: …" or "DROP NG: …"; a stored file is OK to the log whether or not it is usable yet.
export const logLine = (line: DropLine, t: (text: Keyed) => string): string =>
  `${line.tone === 'error' ? 'DROP NG: ' : 'DROP OK: '}${lineText(line, t)}`;
