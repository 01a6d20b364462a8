// Files dropped on the window go into the library: the window's drag notices carry their paths, a browser's
// drop carries their contents, which are uploaded first. WAV files dropped on a storage library pane take its
// kind; elsewhere the kind dialog asks. Each file's outcome is a line of the toast and of the event log.

import './drop.css';
import { Runs, Scope } from '../common/scope';
import { byId } from '../dom';
import { errorText } from '../error-text';
import { invoke, listen, shell } from '../ipc';
import type { UploadFile } from '../ipc-upload';
import { required } from '../common/record';
import { hideBusy, holdBackground, hooks, isBusyVisible, log, showBusy, updateBusyProgress } from '../shell';
import { ui } from '../state';
import { shownText } from '../common/text';
import { t } from '../strings';
import { currentTableMethod, refreshFirmwareLocal, refreshLocalList } from '../storage';
import { dragPosition, dropNotice, type Point } from './drag-notice';
import { type DropLine, lineText, logLine, TOAST_MS } from './drop-results';
import { type DropResult, failureLine, parseDropResults, parseOpenedFiles, refreshAfterImport, resultLine } from './drop-results';
import { type DropItem, dropRefused, kindQuestion, settleWavs, sortDrop } from './drop-sort';
import { hitPane, type Pane } from './drag-notice';

type WavKind = 'table' | 'sample';

// Where the dropped files are: their paths (the window), or contents to upload first (a browser).
interface DroppedFiles {
  readonly names: readonly string[];
  // The full paths of the named files, in the same order.
  paths(names: readonly string[]): Promise<string[]>;
}

const PANES: readonly WavKind[] = ['table', 'sample'];
const paneOf = (kind: WavKind): HTMLDivElement => byId(`storage-local-pane-${kind}`, HTMLDivElement);

let importing = false;
const page = new Scope();
// Each toast ends the one before it, with its timer.
const toasts = new Runs(page);

function hitAt(point: Point | null, pixelRatio: number): WavKind | null {
  if (point === null) return null;
  const panes: Pane[] = PANES.map((kind) => {
    const r = paneOf(kind).getBoundingClientRect();
    return { kind, left: r.left, top: r.top, width: r.width, height: r.height };
  });
  return hitPane(point.x, point.y, pixelRatio, panes, ui.mountedDrive !== null);
}

function outline(kind: WavKind | null): void {
  for (const k of PANES) paneOf(k).classList.toggle('drop-target', k === kind);
}

function showOverlay(): void {
  if (!isBusyVisible()) byId('drop-overlay', HTMLDivElement).hidden = false;
}

function hideOverlay(): void {
  byId('drop-overlay', HTMLDivElement).hidden = true;
  outline(null);
}

function showToast(lines: readonly DropLine[]): void {
  const toast = byId('drop-toast', HTMLDivElement);
  toast.replaceChildren(
    ...lines.map((line) => {
      const el = document.createElement('div');
      el.className = `toast-line ${line.tone}`;
      el.textContent = lineText(line, shownText);
      return el;
    }),
  );
  toast.hidden = false;
  toasts.start().timeout(() => {
    toast.hidden = true;
  }, TOAST_MS);
}

function report(lines: readonly DropLine[]): void {
  if (lines.length === 0) return;
  for (const line of lines) log(logLine(line, shownText));
  showToast(lines);
}

let answerKind: ((kind: WavKind | null) => void) | null = null;

// The kind dialog: Table or Sample for all the WAV files of the drop; null when it was canceled.
function askKind(wavs: readonly string[]): Promise<WavKind | null> {
  const modal = byId('drop-kind-modal', HTMLDivElement);
  byId('drop-kind-msg', HTMLParagraphElement).textContent = shownText(kindQuestion(wavs));
  modal.hidden = false;
  const dialog = page.child();
  dialog.add(holdBackground());
  byId('drop-kind-sample', HTMLButtonElement).focus();
  return new Promise((resolve) => {
    answerKind = (kind) => {
      answerKind = null;
      modal.hidden = true;
      dialog.dispose();
      resolve(kind);
    };
  });
}

function refreshAfter(results: readonly DropResult[]): void {
  const plan = refreshAfterImport(results, ui.mountedDrive !== null);
  if (plan.library) hooks.libraryChanged.run();
  for (const kind of plan.storageKinds) void refreshLocalList(kind);
  if (plan.firmware) void refreshFirmwareLocal();
}

// `earlier`: lines of files already imported, shown in the same toast.
async function importDropped(files: DroppedFiles, wavKindHere: WavKind | null, earlier: readonly DropLine[] = []): Promise<void> {
  const refused = dropRefused(isBusyVisible(), importing);
  if (refused) {
    report([...earlier, refused]);
    return;
  }
  importing = true;
  const lines: DropLine[] = [...earlier];
  try {
    const sorted = sortDrop(files.names);
    lines.push(...sorted.lines);
    let items: DropItem[] = [...sorted.items];
    if (sorted.wavs.length > 0) {
      const settled = settleWavs(sorted.wavs, wavKindHere ?? (await askKind(sorted.wavs)));
      items.push(...settled.items);
      lines.push(...settled.lines);
    }
    if (items.length > 0) {
      try {
        const wanted = [...items.map((i) => i.path), ...sorted.sidecars];
        const paths = await files.paths(wanted);
        items = items.map((item, i) => ({ ...item, path: paths[i] ?? item.path }));
        const results = required(parseDropResults(await invoke('import_dropped', { items, method: currentTableMethod() })));
        lines.push(...results.map(resultLine));
        refreshAfter(results);
      } catch (e) {
        lines.push(failureLine(errorText(e)));
      }
    }
  } finally {
    importing = false;
  }
  report(lines);
}

// A browser's drop: the contents go to the bridge's staging folder first, with the busy progress.
function uploaded(dropped: readonly File[]): DroppedFiles {
  const byName = new Map(dropped.map((f) => [f.name, f]));
  return {
    names: dropped.map((f) => f.name),
    async paths(names) {
      const files = names.flatMap((n): UploadFile[] => {
        const file = byName.get(n);
        return file ? [file] : [];
      });
      const busy = showBusy(t('busy.upload'));
      try {
        return await shell.upload(files, (p) => {
          updateBusyProgress('upload', p.done, p.total);
        });
      } finally {
        hideBusy(busy);
      }
    },
  };
}

const carriesFiles = (ev: DragEvent): boolean => ev.dataTransfer?.types.includes('Files') === true;

function wireBrowserDrops(): void {
  // Entering and leaving each element under the pointer fire in pairs: the page is left when they even out.
  let depth = 0;
  page.listen(document, 'dragenter', (ev) => {
    if (!carriesFiles(ev)) return;
    ev.preventDefault();
    if (depth++ === 0) showOverlay();
  });
  page.listen(document, 'dragover', (ev) => {
    if (!carriesFiles(ev)) return;
    ev.preventDefault();
    if (ev.dataTransfer) ev.dataTransfer.dropEffect = 'copy';
    outline(hitAt({ x: ev.clientX, y: ev.clientY }, 1));
  });
  page.listen(document, 'dragleave', (ev) => {
    if (!carriesFiles(ev)) return;
    depth = Math.max(0, depth - 1);
    if (depth === 0) hideOverlay();
  });
  page.listen(document, 'drop', (ev) => {
    if (!carriesFiles(ev)) return;
    // A file dropped on a page would otherwise be opened in its place.
    ev.preventDefault();
    depth = 0;
    hideOverlay();
    const dropped = [...(ev.dataTransfer?.files ?? [])];
    if (dropped.length > 0) void importDropped(uploaded(dropped), hitAt({ x: ev.clientX, y: ev.clientY }, 1));
  });
}

// The core's events, for the life of the page.
function onCore(event: string, handler: (payload: unknown) => void): void {
  page.add(listen(event, handler));
}

function wireWindowDrops(): void {
  onCore('drag://enter', (payload) => {
    showOverlay();
    outline(hitAt(dragPosition(payload), window.devicePixelRatio));
  });
  onCore('drag://over', (payload) => {
    outline(hitAt(dragPosition(payload), window.devicePixelRatio));
  });
  onCore('drag://leave', hideOverlay);
  onCore('drag://drop', (payload) => {
    hideOverlay();
    const notice = dropNotice(payload);
    if (!notice || notice.paths.length === 0) return;
    const files: DroppedFiles = { names: notice.paths, paths: (names) => Promise.resolve([...names]) };
    void importDropped(files, hitAt(notice.position, window.devicePixelRatio));
  });
  onCore('app://opened-files', (payload) => {
    const opened = parseOpenedFiles(payload);
    if (!opened.ok) {
      log(`opened files ignored: ${opened.reason}`);
      return;
    }
    const { results, paths } = opened.value;
    refreshAfter(results);
    const lines = results.map(resultLine);
    if (paths.length === 0) report(lines);
    else void importDropped({ names: paths, paths: (names) => Promise.resolve([...names]) }, null, lines);
  });
}

export function wireDrop(): void {
  wireWindowDrops();
  wireBrowserDrops();
  const toast = byId('drop-toast', HTMLDivElement);
  page.listen(toast, 'click', () => {
    toast.hidden = true;
  });
  const cancel = (): void => answerKind?.(null);
  page.listen(byId('drop-kind-cancel', HTMLButtonElement), 'click', cancel);
  page.listen(byId('drop-kind-table', HTMLButtonElement), 'click', () => answerKind?.('table'));
  page.listen(byId('drop-kind-sample', HTMLButtonElement), 'click', () => answerKind?.('sample'));
  page.listen(byId('drop-kind-modal', HTMLDivElement), 'click', (ev) => {
    if (ev.target === ev.currentTarget) cancel();
  });
  page.add(hooks.escapeKey.add(cancel));
}
