// The steps of the frame that belong to later pages. Each page adds its handler to the hook by name; a hook
// with no handler does nothing. A handler that throws is reported and does not stop the others.

import type { StatusChange } from '../state';
import type { BankAssign } from '../banks';
import type { PresetMeta } from '../preset';
import type { ParamValue, PresetChange } from './records';
import type { UndoKind } from './undo-keys';
import { Emitter, type Unsubscribe } from '../common/emitter';
import { wireWaiting } from './later-wiring';

type Report = (text: string) => void;
let report: Report = (text) => {
  console.error(text);
};

// The event log takes the reports once it is wired.
export function reportHookFailuresTo(to: Report): void {
  report = to;
}

export class Hook<A extends unknown[]> {
  private readonly handlers: Emitter<{ run: A }>;

  constructor(name: string) {
    this.handlers = new Emitter((_event, e) => {
      report(`${name} failed: ${e instanceof Error ? e.message : String(e)}`);
    });
  }

  // Returns the function that removes the handler again.
  add(handler: (...args: A) => void): Unsubscribe {
    return this.handlers.on('run', handler);
  }

  run(...args: A): void {
    wireWaiting();
    this.handlers.emit('run', ...args);
  }
}

// A question several pages may answer yes to.
export class Check {
  private readonly checks = new Set<() => boolean>();

  add(check: () => boolean): () => void {
    this.checks.add(check);
    return () => this.checks.delete(check);
  }

  any(): boolean {
    wireWaiting();
    return [...this.checks].some((check) => check());
  }
}

export const hooks = {
  // Editor. Draw the editor from the edit buffer (after every resync and on reset).
  renderEditor: new Hook<[]>('editor render'),
  // A resync stored a new edit buffer; with a baseline reset the UTIL staging and the history go, and the
  // monitor traces restart.
  editBufferSynced: new Hook<[resetBaseline: boolean]>('edit buffer sync'),
  // "hid://notify-param": parameter changes made on the pedal.
  notifyParam: new Hook<[changes: readonly ParamValue[]]>('notify-param'),
  // The sample-editing bit turned on (drop quick edits and history) or off.
  sampleEditing: new Hook<[on: boolean]>('sample editing'),
  // Undo or redo asked for by key or menu, already past the page and dialog rules.
  undoRequest: new Hook<[kind: UndoKind]>('undo request'),
  // The header name box changed the name override: a history entry.
  nameTyped: new Hook<[before: string | null, after: string | null]>('name history'),
  // Confirmed actions of the header.
  saveIntoSlot: new Hook<[slot: number]>('save into slot'),
  overwriteLibraryFile: new Hook<[file: string]>('overwrite library file'),
  setDefault: new Hook<[]>('set default'),
  openSaveAs: new Hook<[]>('save as'),
  // The editor wrote the working image into a slot; `meta` is the slot's record read again afterwards (null
  // when that read failed), for the slot list and the bank grid.
  slotWritten: new Hook<[slot: number, meta: PresetMeta | null]>('slot written'),

  // Library page: read the 128 slot names after a connect.
  readSlotNames: new Hook<[]>('slot names'),
  // Presets were added to the library folder from outside the page (a drop): list the library again.
  libraryChanged: new Hook<[]>('library list'),

  // Footswitch banks. The bank table was read at connect or replaced by "hid://bank-assign" (in ui.bankAssign).
  bankTable: new Hook<[table: BankAssign, source: 'read' | 'notify']>('bank table'),
  // A preset change from the pedal, before the resync: the audition logic hears its cause, the playing bank is
  // remembered and the footswitch highlight cleared.
  presetChanged: new Hook<[change: PresetChange]>('preset change'),
  // The status bits changed (BYPASS pill, lit footswitch).
  statusChanged: new Hook<[change: StatusChange]>('status change'),
  // Part of every header refresh: footswitch LEDs and slot badges.
  headerExtras: new Hook<[]>('header extras'),

  // Frames of the two streams, as they came: the scope and the monitor panels draw them.
  vizFrame: new Hook<[frame: unknown]>('scope frame'),
  telemFrame: new Hook<[frame: unknown]>('telemetry frame'),

  // Storage and firmware pages: the drive was mounted (list everything) or left (drop the selections).
  storageEntered: new Hook<[mount: string]>('storage lists'),
  storageLeft: new Hook<[]>('storage selections'),

  // Everything learnt from the pedal was reset: an audition, the selected device slot and the editor's
  // staging and history go. `closed`: the pedal went away (forget the bank shown as playing).
  deviceReset: new Hook<[closed: boolean]>('device reset'),

  // Escape was pressed (full-screen scope, assignment overlay, drop-kind dialog).
  escapeKey: new Hook<[]>('escape'),
  // Dialogs of later pages that hold undo and redo off (the assignment overlay).
  undoBlocked: new Check(),
  // An audition of the footswitch banks is under way: a queued undo or redo does nothing while it lasts.
  auditionInProgress: new Check(),
};
