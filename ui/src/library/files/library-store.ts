// The library's presets as last listed, checked where they enter. Listing is asked for at start-up, on Refresh,
// after every change made here and after a drop added presets; the pane and the sync marks hear each new list.

import { Emitter } from '../../common/emitter';
import { isCount, isImage, isText, listOf, type Parsed, recordOf, type RecordOf, required } from '../../common/record';
import { errorText } from '../../error-text';
import { invoke } from '../../ipc';
import { log } from '../../shell';

const LIBRARY_ENTRY = { file_name: isText, path: isText, vps: isImage, modified_ms: isCount };

export type LibraryEntry = RecordOf<typeof LIBRARY_ENTRY>;

export const parseLibraryList = (v: unknown): Parsed<LibraryEntry[]> =>
  listOf(v, 'library entry', (item, what) => recordOf(item, what, LIBRARY_ENTRY));

let entries: readonly LibraryEntry[] = [];

// `listed`: a listing ended, with its failure's text (the last list kept) or null.
export const libraryEvents = new Emitter<{ listed: [failure: string | null] }>();

export const libraryEntries = (): readonly LibraryEntry[] => entries;

export async function listLibrary(): Promise<void> {
  let failure: string | null = null;
  try {
    entries = required(parseLibraryList(await invoke('library_list')));
  } catch (e) {
    failure = errorText(e);
    log(`library_list failed: ${failure}`);
  }
  libraryEvents.emit('listed', failure);
}

// The last component of a path the core gave back: the file's name in the library.
export const fileNameOf = (path: string): string => path.split(/[/\\]/).pop() ?? path;
