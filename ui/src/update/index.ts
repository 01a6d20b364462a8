// The application's own update: asked for once, 3 s after start; a newer version shows the header badge and,
// once, the dialog; "Update now" or the badge downloads and installs it with progress, then the app restarts.

import './update.css';
import { Scope } from '../common/scope';
import { byId } from '../dom';
import { errorText } from '../error-text';
import { shell } from '../ipc';
import { hideBusy, holdBackground, hooks, log, reportFailure, showBusy, updateBusyProgress } from '../shell';
import { shownText } from '../common/text';
import {
  CHECK_DELAY_MS,
  checked,
  checkFailedLog,
  installedLog,
  NO_UPDATE,
  progressed,
  restartEnded,
  startUpdate,
  updateBadge,
  updateDialog,
  updateFailed,
  type UpdateFlow,
} from './update-flow';

let flow: UpdateFlow = NO_UPDATE;
const page = new Scope();
// While the dialog is open: it holds the page under it.
let open: Scope | null = null;

const modal = (): HTMLDivElement => byId('update-modal', HTMLDivElement);

function showBadge(): void {
  const badge = byId('hdr-update', HTMLButtonElement);
  const shown = updateBadge(flow);
  badge.hidden = shown === null;
  badge.textContent = shown?.text ?? '';
  badge.title = shown ? shownText(shown.title) : '';
}

function openDialog(): void {
  const u = flow.available;
  if (!u) return;
  const dialog = updateDialog(u);
  byId('update-msg', HTMLParagraphElement).textContent = shownText(dialog.message);
  // Release notes come from the published manifest: shown as text, never as markup.
  const notes = byId('update-notes', HTMLParagraphElement);
  notes.textContent = dialog.notes ?? '';
  notes.hidden = dialog.notes === null;
  if (open === null) {
    modal().hidden = false;
    open = page.child();
    open.add(holdBackground());
  }
  byId('update-now', HTMLButtonElement).focus();
}

// "Later" too: the badge stays and offers the update again.
function closeDialog(): void {
  if (open === null) return;
  modal().hidden = true;
  open.dispose();
  open = null;
}

async function runUpdate(): Promise<void> {
  const started = startUpdate(flow);
  if (started.busy === null) return;
  flow = started.flow;
  const busy = showBusy(shownText(started.busy));
  try {
    const version = await shell.installUpdate((notice) => {
      const step = progressed(flow, notice);
      flow = step.flow;
      updateBusyProgress(step.progress.phase, step.progress.done, step.progress.total);
    });
    log(installedLog(version));
  } catch (e) {
    const failed = updateFailed(flow, errorText(e));
    flow = failed.flow;
    hideBusy(busy);
    reportFailure(failed.log);
    return;
  }
  // In the window the restart takes the page with it; the overlay stays until then.
  shell.restart().catch((e: unknown) => {
    const ended = restartEnded(errorText(e));
    if ('restarted' in ended) {
      busy.say(shownText(ended.restarted));
      return;
    }
    hideBusy(busy);
    reportFailure(ended.failed);
  });
}

async function check(): Promise<void> {
  try {
    const result = checked(flow, await shell.checkUpdate());
    flow = result.flow;
    if (result.log !== null) log(result.log);
    showBadge();
    if (result.openDialog) openDialog();
  } catch (e) {
    log(checkFailedLog(errorText(e)));
  }
}

export function wireUpdate(): void {
  page.listen(byId('hdr-update', HTMLButtonElement), 'click', () => void runUpdate());
  page.listen(byId('update-later', HTMLButtonElement), 'click', closeDialog);
  page.listen(byId('update-now', HTMLButtonElement), 'click', () => {
    closeDialog();
    void runUpdate();
  });
  page.listen(modal(), 'click', (ev) => {
    if (ev.target === ev.currentTarget) closeDialog();
  });
  page.add(hooks.escapeKey.add(closeDialog));
  page.timeout(() => void check(), CHECK_DELAY_MS);
}
