// The application update: the check's answer becomes a header badge and, once, the dialog; "Update now" or the
// badge starts the download, whose notices drive the busy progress; a failure allows another try.

import type { AvailableUpdate, UpdateProgress } from '../ipc-update';
import { CORE_CLOSED } from '../ipc-transport';
import { keyed, type UiText } from '../common/text';

export interface UpdateFlow {
  readonly available: AvailableUpdate | null;
  // The dialog opens by itself once per run; afterwards only the badge offers the update.
  readonly offered: boolean;
  readonly installing: boolean;
  // Bytes: the total from the start notice (0 when unknown) and the chunks received since.
  readonly total: number;
  readonly done: number;
}

export const NO_UPDATE: UpdateFlow = { available: null, offered: false, installing: false, total: 0, done: 0 };

export const CHECK_DELAY_MS = 3000;

export interface Checked {
  readonly flow: UpdateFlow;
  readonly openDialog: boolean;
  readonly log: string | null;
}

export function checked(flow: UpdateFlow, update: AvailableUpdate | null): Checked {
  if (!update) return { flow, openDialog: false, log: null };
  return {
    flow: { ...flow, available: update, offered: true },
    openDialog: !flow.offered,
    log: `app update available: v${update.version} (running v${update.currentVersion})`,
  };
}

export const checkFailedLog = (error: string): string => `app update check failed: ${error}`;

export interface Badge {
  // "UPDATE v1.2.0"
  readonly text: string;
  readonly title: UiText;
}

// Null hides the badge. "Later" leaves it, so the update can be started from it.
export function updateBadge(flow: UpdateFlow): Badge | null {
  const u = flow.available;
  return u ? { text: `UPDATE v${u.version}`, title: keyed('upd.title', { v: u.version }) } : null;
}

export interface UpdateDialog {
  readonly message: UiText;
  // Shown as plain text; null hides the notes paragraph.
  readonly notes: string | null;
}

export function updateDialog(u: AvailableUpdate): UpdateDialog {
  const notes = u.notes.trim();
  return { message: keyed('upd.msg', { v: u.version, cur: u.currentVersion }), notes: notes === '' ? null : notes };
}

export interface Started {
  readonly flow: UpdateFlow;
  // The busy overlay's text; null when nothing starts (no update, or one is running).
  readonly busy: UiText | null;
}

export function startUpdate(flow: UpdateFlow): Started {
  const u = flow.available;
  if (!u || flow.installing) return { flow, busy: null };
  return { flow: { ...flow, installing: true, total: 0, done: 0 }, busy: keyed('busy.update', { v: u.version }) };
}

export interface BusyProgress {
  readonly phase: 'update';
  readonly done: number;
  readonly total: number;
}

export function progressed(flow: UpdateFlow, p: UpdateProgress): { flow: UpdateFlow; progress: BusyProgress } {
  const next =
    p.kind === 'start' ? { ...flow, total: p.total ?? 0, done: 0 } : { ...flow, done: flow.done + p.length };
  return { flow: next, progress: { phase: 'update', done: next.done, total: next.total } };
}

// The overlay closes and the update can be tried again.
export function updateFailed(flow: UpdateFlow, error: string): { flow: UpdateFlow; log: string } {
  return { flow: { ...flow, installing: false }, log: `app update failed: ${error}` };
}

export const installedLog = (version: string): string => `app update installed: v${version} — restarting`;

// "app.restart" answers only when the restart failed. In a browser the old run's bridge closes as the new run
// starts: that is the restart working, and the page, which cannot reach the new run, says where to go instead.
export function restartEnded(error: string): { restarted: UiText } | { failed: string } {
  return error === CORE_CLOSED ? { restarted: keyed('busy.update_restarted') } : { failed: `app restart failed: ${error}` };
}
