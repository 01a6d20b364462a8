// The History view of one slot or library file: every version a write of this program replaced, newest first,
// with when and by what it was replaced, and how far it is from what the slot or file holds now. "Load" puts a
// version into the editor (unsaved, one undo step); "Restore" writes it back after a second press.

import { chip, element } from '../common/elements';
import { required } from '../common/record';
import { Runs, type Scope } from '../common/scope';
import { slotNumber } from '../common/slots';
import { noteSlotWrite } from '../common/slot-writes';
import { counted, keyed, setText, shownText, type UiText } from '../common/text';
import { ArmedPress } from '../common/two-press';
import { writeOp } from '../common/write-op';
import { byId } from '../dom';
import { loadImage } from '../editor';
import { errorText } from '../error-text';
import { invoke } from '../ipc';
import { listName, type Image } from '../preset';
import { holdBackground, hooks, log, reportFailure, showStatus } from '../shell';
import { slotNowHolds } from './slot-holds';
import { ui } from '../state';
import { t } from '../strings';
import { causeText } from './cause-text';
import { fileTarget, type HistoryEntry, parseHistoryImage, parseHistoryList, slotTarget } from './history-entry';
import { differingParams } from './param-count';
import { versionTime } from './version-time';

// What the view is of. `current` reads what the slot or file holds now (null: unknown, or the file is gone).
export type HistoryOf = { readonly kind: 'slot'; readonly slot: number } | { readonly kind: 'file'; readonly file: string };

export interface HistoryRequest {
  readonly of: HistoryOf;
  readonly current: () => Promise<Image | null>;
}

const el = {
  modal: () => byId('history-modal', HTMLDivElement),
  title: () => byId('history-title', HTMLHeadingElement),
  status: () => byId('history-status', HTMLParagraphElement),
  list: () => byId('history-list', HTMLDivElement),
  close: () => byId('history-close', HTMLButtonElement),
  confirm: () => byId('history-confirm-label', HTMLSpanElement),
};

export const readVersion = async (hash: string): Promise<Image> =>
  required(parseHistoryImage(await invoke('history_read', { hash })));

function distance(version: Image | null, current: Image | null): UiText {
  if (version === null) return keyed('hist.damaged');
  // Nothing to compare with (not synced, or the file is gone): no count rather than a made-up one.
  if (current === null) return '';
  const n = differingParams(version, current);
  if (n === 0) return keyed('hist.same');
  return counted('hist.differs', n);
}

export class HistoryDialog {
  private readonly openings: Runs;
  private request: HistoryRequest | null = null;
  private writing = false;
  // The Restore whose confirm text shows beside Close.
  private armedBy: ArmedPress | null = null;

  constructor(scope: Scope) {
    this.openings = new Runs(scope);
    scope.listen(el.close(), 'click', () => {
      this.close();
    });
    scope.listen(el.modal(), 'click', (ev) => {
      if (ev.target === ev.currentTarget) this.close();
    });
  }

  get isOpen(): boolean {
    return !el.modal().hidden;
  }

  async open(request: HistoryRequest): Promise<void> {
    const opening = this.openings.start();
    this.request = request;
    const of = request.of;
    setText(el.title(), of.kind === 'slot' ? t('hist.title.slot', { n: slotNumber(of.slot) }) : t('hist.title.file', { file: of.file }));
    setText(el.status(), t('hist.reading'));
    el.list().replaceChildren();
    setText(el.confirm(), '');
    el.modal().hidden = false;
    opening.add(holdBackground());
    el.close().focus();
    let entries: HistoryEntry[];
    let current: Image | null;
    try {
      const target = of.kind === 'slot' ? slotTarget(of.slot) : fileTarget(of.file);
      entries = required(parseHistoryList(await invoke('history_list', { target })));
      current = await request.current();
    } catch (e) {
      if (!opening.live) return;
      setText(el.status(), t('hist.read_failed', { err: errorText(e) }));
      log(`history_list failed: ${errorText(e)}`);
      return;
    }
    if (!opening.live) return;
    setText(el.status(), t(entries.length === 0 ? 'hist.none' : 'hist.pick'));
    const now = Date.now();
    // Rows show at once; each version's image follows, read once per distinct image.
    const reads = new Map<string, Promise<Image | null>>();
    const gone = (): boolean => !opening.live;
    for (const entry of entries) {
      const row = this.row(opening, entry, now);
      el.list().append(row.el);
      if (entry.before === null) continue;
      const hash = entry.before;
      let read = reads.get(hash);
      if (read === undefined) {
        read = readVersion(hash).catch((e: unknown) => {
          log(`history_read ${hash} failed: ${errorText(e)}`);
          return null;
        });
        reads.set(hash, read);
      }
      const image = await read;
      if (gone()) return;
      row.filled(image, current);
    }
  }

  // Close, Escape and a click on the dimmed background; not while a version is being written.
  close(): void {
    if (this.writing || el.modal().hidden) return;
    this.openings.stop();
    this.request = null;
    el.modal().hidden = true;
  }

  private row(run: Scope, entry: HistoryEntry, now: number): { el: HTMLElement; filled: (image: Image | null, current: Image | null) => void } {
    const when = shownText(versionTime(entry.at_ms, now));
    const row = element('div', 'history-row');
    row.dataset.before = entry.before ?? '';
    const name = entry.before === null ? t('hist.empty') : listName(entry.name ?? '');
    const nameEl = element('span', 'row-name', name);
    const diff = element('span', 'history-diff', entry.before === null ? '' : '…');
    row.append(
      element('span', 'history-when', when),
      element('span', 'history-cause', shownText(causeText(entry.op, entry.cause))),
      chip(entry.color),
      nameEl,
      diff,
    );
    if (entry.before === null) {
      row.classList.add('empty');
      return { el: row, filled: () => undefined };
    }
    const load = element('button', 'history-load', 'Load');
    load.type = 'button';
    load.title = t('hist.load.title');
    load.disabled = true;
    const restore = element('button', 'history-restore', 'Restore');
    restore.type = 'button';
    restore.title = t('hist.restore.title');
    restore.disabled = true;
    row.append(load, restore);
    return {
      el: row,
      filled: (image, current) => {
        setText(diff, shownText(distance(image, current)));
        if (image === null) return;
        load.disabled = false;
        restore.disabled = false;
        // The confirm text goes beside Close, so the button keeps its width and the columns stay put.
        const armed = new ArmedPress(() => {
          restore.classList.toggle('armed', armed.armed);
          if (armed.armed) {
            this.armedBy = armed;
            setText(el.confirm(), this.confirmText());
          } else if (this.armedBy === armed) {
            this.armedBy = null;
            setText(el.confirm(), '');
          }
        });
        run.listen(load, 'click', () => void this.load(image, when));
        run.listen(restore, 'click', () => {
          if (armed.press()) void this.restore(image, when);
        });
      },
    };
  }

  private confirmText(): string {
    const of = this.request?.of;
    if (of === undefined) return '';
    return of.kind === 'slot' ? t('confirm.overwrite_slot', { n: slotNumber(of.slot) }) : t('confirm.overwrite_lib', { file: of.file });
  }

  private async load(image: Image, when: string): Promise<void> {
    const of = this.request?.of;
    if (of === undefined) return;
    if (ui.editBuffer === null) {
      reportFailure('load refused: not synced');
      return;
    }
    if (await loadImage(image, of.kind === 'file' ? of.file : null)) {
      showStatus(t('hist.loaded', { when }), 'ok');
      this.close();
    }
  }

  private async restore(image: Image, when: string): Promise<void> {
    const request = this.request;
    if (request === null || this.writing) return;
    const of = request.of;
    this.writing = true;
    el.close().disabled = true;
    try {
      if (of.kind === 'slot') {
        const op = writeOp('version');
        await invoke('preset_write', { slot: of.slot, vps: image, op });
        log(`HISTORY RESTORE slot ${of.slot} (${when})`);
        slotNowHolds(of.slot, image);
        hooks.slotWritten.run(of.slot, null);
        noteSlotWrite(of.slot, op);
      } else {
        await invoke('library_overwrite', { fileName: of.file, vps: image, op: writeOp('version') });
        log(`HISTORY RESTORE ${of.file} (${when})`);
        hooks.libraryChanged.run();
        showStatus(t('hist.restored', { when }), 'ok');
      }
    } catch (e) {
      reportFailure(`restore of an earlier version failed: ${errorText(e)}`, of.kind === 'slot' ? { op: 'save', slot: of.slot } : undefined);
      return;
    } finally {
      this.writing = false;
      el.close().disabled = false;
    }
    // The list now holds the version just replaced: it is shown afresh.
    void this.open(request);
  }
}
