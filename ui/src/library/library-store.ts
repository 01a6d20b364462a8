// The library's presets as last listed. Listing is asked for at start-up, on Refresh, after every change made
// here and after a drop added presets; the pane and the sync marks hear each new list.

import { errorText } from '../error-text';
import { invoke } from '../ipc';
import { log } from '../shell';
import { required } from '../shell/records';
import { type LibraryEntry, parseLibraryList } from './records';

type Listener = (failure: string | null) => void;

let entries: readonly LibraryEntry[] = [];
const listeners = new Set<Listener>();

export const libraryEntries = (): readonly LibraryEntry[] => entries;

export function onLibraryListed(listener: Listener): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

// A failed listing keeps the last list and tells the listeners its text.
export async function listLibrary(): Promise<void> {
  let failure: string | null = null;
  try {
    entries = required(parseLibraryList(await invoke('library_list')));
  } catch (e) {
    failure = errorText(e);
    log(`library_list failed: ${failure}`);
  }
  for (const listener of [...listeners]) listener(failure);
}

// The last component of a path the core gave back: the file's name in the library.
export const fileNameOf = (path: string): string => path.split(/[/\\]/).pop() ?? path;
