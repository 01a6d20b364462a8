// The library's presets as last listed. Listing is asked for at start-up, on Refresh, after every change made
// here and after a drop added presets; the pane and the sync marks hear each new list.

import { Emitter } from '../common/emitter';
import { errorText } from '../error-text';
import { invoke } from '../ipc';
import { log } from '../shell';
import { required } from '../shell/records';
import { type LibraryEntry, parseLibraryList } from './records';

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
