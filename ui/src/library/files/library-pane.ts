// The LIBRARY pane: the library's presets with their search, Refresh, Open folder and "＋ Save current", and the
// actions on the selected entry (its name box, Rename, Duplicate, Load, Delete…).

import { pathFrom, required } from '../../common/record';
import type { Scope } from '../../common/scope';
import { counted, shownText } from '../../common/text';
import { ArmedPress } from '../../common/two-press';
import { byId } from '../../dom';
import { errorText } from '../../error-text';
import { invoke } from '../../ipc';
import { decodeName, fileNameSeed } from '../../preset';
import { log, reportFailure } from '../../shell';
import { filterNameInput } from '../../common/name-filter';
import { setLibraryImage, setLoadedLibraryFile, ui } from '../../state';
import { t } from '../../strings';
import { type Duplicates, findDuplicates, sameSoundKey, sameSoundMarks } from '../../compare';
import { type Row, RowList } from '../row-list';
import { libraryRowElement } from '../row-parts';
import { saveCurrent } from './current-sound';
import { libraryRow } from './library-row';
import { fileNameOf, libraryEntries, type LibraryEntry, libraryEvents, listLibrary } from './library-store';
import { renameCall } from './rename';

export interface LibraryPaneHooks {
  // The user chose another entry, or the selection went with a new list.
  readonly onSelect: () => void;
  // Load (the button, a double-click or Enter): writes the entry into the edit buffer.
  readonly load: (entry: LibraryEntry) => Promise<void>;
}

const LIST_FAILED = 'list failed';

const el = {
  list: () => byId('lib-list', HTMLDivElement),
  search: () => byId('lib-search', HTMLInputElement),
  status: () => byId('lib-status', HTMLSpanElement),
  actions: () => byId('lib-actions', HTMLDivElement),
  name: () => byId('lib-rename-input', HTMLInputElement),
  rename: () => byId('lib-rename', HTMLButtonElement),
  duplicate: () => byId('lib-dup', HTMLButtonElement),
  load: () => byId('lib-load', HTMLButtonElement),
  remove: () => byId('lib-del', HTMLButtonElement),
  save: () => byId('lib-save', HTMLButtonElement),
};

export class LibraryPane {
  private readonly list: RowList;
  private same: Duplicates = findDuplicates([], []);
  // The marks each drawn row shows, by file name.
  private readonly sameShown = new Map<string, string>();
  private readonly removal = new ArmedPress(() => {
    this.drawDelete();
  });

  constructor(
    scope: Scope,
    private readonly hooks: LibraryPaneHooks,
  ) {
    this.list = new RowList(scope, el.list(), {
      onSelect: () => {
        this.selectionChanged();
        hooks.onSelect();
      },
      onActivate: () => void this.load(),
    });
    scope.on(libraryEvents, 'listed', (failure) => {
      this.listed(failure);
    });
    scope.listen(el.search(), 'input', () => {
      this.list.filter(el.search().value);
    });
    scope.listen(byId('lib-refresh', HTMLButtonElement), 'click', () => void listLibrary());
    scope.listen(byId('lib-reveal', HTMLButtonElement), 'click', () => {
      invoke('library_reveal').catch((e: unknown) => {
        reportFailure(`library_reveal failed: ${errorText(e)}`);
      });
    });
    scope.listen(el.save(), 'click', () => void saveCurrent());
    const name = el.name();
    scope.listen(name, 'input', () => {
      const filtered = filterNameInput(name.value, name.selectionStart ?? name.value.length);
      if (filtered.value === name.value) return;
      name.value = filtered.value;
      name.setSelectionRange(filtered.caret, filtered.caret);
    });
    scope.listen(name, 'keydown', (ev) => {
      if (ev.key === 'Enter') void this.rename();
    });
    scope.listen(el.rename(), 'click', () => void this.rename());
    scope.listen(el.duplicate(), 'click', () => void this.duplicate());
    scope.listen(el.load(), 'click', () => void this.load());
    scope.listen(el.remove(), 'click', () => {
      if (this.removal.press()) void this.remove();
    });
  }

  get selected(): LibraryEntry | null {
    const key = this.list.selected;
    return key === null ? null : (libraryEntries().find((e) => e.file_name === key) ?? null);
  }

  // Save current and Load need a synced editor.
  refreshButtons(): void {
    const synced = ui.editBuffer !== null;
    el.save().disabled = !synced;
    el.load().disabled = !synced;
  }

  private listed(failure: string | null): void {
    const status = el.status();
    if (failure !== null) {
      status.textContent = LIST_FAILED;
      status.title = failure;
      status.classList.add('failed');
      return;
    }
    status.classList.remove('failed');
    status.title = '';
    this.list.setRows(
      libraryEntries().map((entry) => this.row(entry)),
    );
    this.list.filter(el.search().value);
    status.textContent = shownText(counted('lib.items', libraryEntries().length));
    this.selectionChanged();
    this.hooks.onSelect();
  }

  private row(entry: LibraryEntry): Row {
    const place = { kind: 'file', fileName: entry.file_name } as const;
    this.sameShown.set(entry.file_name, sameSoundKey(this.same, place));
    return { key: entry.file_name, el: libraryRowElement(libraryRow(entry), sameSoundMarks(this.same, place)), selectable: true };
  }

  // Where each file's sound also is; only the rows whose marks changed are drawn again.
  sameSoundsChanged(same: Duplicates): void {
    this.same = same;
    for (const entry of libraryEntries()) {
      const key = sameSoundKey(same, { kind: 'file', fileName: entry.file_name });
      if (this.list.has(entry.file_name) && this.sameShown.get(entry.file_name) !== key) this.list.replace(this.row(entry));
    }
  }

  private selectionChanged(): void {
    const entry = this.selected;
    el.actions().hidden = entry === null;
    this.removal.disarm();
    this.drawDelete();
    if (entry !== null) el.name().value = decodeName(entry.vps);
  }

  private drawDelete(): void {
    const button = el.remove();
    const armed = this.removal.armed;
    button.textContent = armed ? t('confirm.delete') : 'Delete…';
    button.classList.toggle('armed', armed);
  }

  private async rename(): Promise<void> {
    const entry = this.selected;
    if (entry === null) return;
    const call = renameCall(entry.vps, el.name().value);
    try {
      const renamed = await invoke('library_rename', { fileName: entry.file_name, vps: call.vps, name: call.name });
      const path = required(pathFrom('library_rename', renamed));
      // The file now holds the renamed image: the unsaved mark compares the sound with that.
      setLibraryImage(fileNameOf(path), call.vps);
      if (ui.loadedLibraryFile === entry.file_name) setLoadedLibraryFile(fileNameOf(path));
      log(`LIBRARY RENAME ${entry.file_name} → ${fileNameOf(path)}`);
    } catch (e) {
      reportFailure(`library_rename failed: ${errorText(e)}`);
    }
    await listLibrary();
  }

  private async duplicate(): Promise<void> {
    const entry = this.selected;
    if (entry === null) return;
    try {
      await invoke('library_save', { vps: entry.vps, name: fileNameSeed(decodeName(entry.vps)) });
    } catch (e) {
      reportFailure(`library_save failed: ${errorText(e)}`);
    }
    await listLibrary();
  }

  private async load(): Promise<void> {
    const entry = this.selected;
    if (entry === null || ui.editBuffer === null) return;
    await this.hooks.load(entry);
  }

  private async remove(): Promise<void> {
    const entry = this.selected;
    if (entry === null) return;
    try {
      await invoke('library_delete', { fileName: entry.file_name });
      if (ui.loadedLibraryFile === entry.file_name) setLoadedLibraryFile(null);
    } catch (e) {
      reportFailure(`library_delete failed: ${errorText(e)}`);
    }
    await listLibrary();
  }
}
