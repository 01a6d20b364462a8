// Start-up of the page, in order: the frame, then each page wires itself, then the page tells the front door
// it is ready. What the first picture does not show (the bank band, the LIBRARY, STORAGE and FIRMWARE pages,
// the mount poll, the update check) is wired just after that picture is painted, or earlier by whatever needs
// it. Nothing connects to the pedal until the user presses Connect.

import './fonts/glyph-faces.css';
import './theme.css';
import './style.css';
import {
  chooseDevice,
  connectFlow,
  disconnectFlow,
  ejectAndConnect,
  enterStorageMode,
  leaveSound,
  frame,
  log,
  parseProgress,
  reportHookFailuresTo,
  startLaterWiring,
  startMountPoll,
  switchPage,
  updateBusyProgress,
  wireConfirm,
  wireEditorNotes,
  wireEventLog,
  wireHeader,
  wireKeyboard,
  wireLater,
  wireStreamControls,
  wireTabs,
} from './shell';
import { byId } from './dom';
import { errorText } from './error-text';
import { listen, shell } from './ipc';
import { wireMirror } from './mirror';
import { wireMonitors } from './monitors';
import { applyStrings } from './strings';
import { wireBanks } from './banks';
import { wireHistory } from './history';
import { guardFirmware, wireLibraryPage } from './library';
import { wireEditor } from './editor';
import { wireExplorePanel } from './explore';
import { wireDrop } from './drop';
import { wireStoragePages } from './storage';
import { wireUpdate } from './update';
import { wireCompare } from './compare';

function click(id: string, action: () => void): void {
  frame.listen(byId(id, HTMLButtonElement), 'click', action);
}

function wireSiteLink(): void {
  const site = byId('nav-site', HTMLAnchorElement);
  // The window shows only the app: the maker's site opens in the system browser.
  frame.listen(site, 'click', (ev) => {
    ev.preventDefault();
    shell.openUrl(site.href).catch((e: unknown) => {
      log(`open url failed: ${errorText(e)}`);
    });
  });
}

function showVersion(): void {
  shell.appVersion().then(
    (v) => {
      byId('app-version', HTMLSpanElement).textContent = `v${v}`;
    },
    (e: unknown) => {
      log(`app.version failed: ${errorText(e)}`);
    },
  );
}

byId('log-drawer', HTMLDetailsElement).hidden = true;
byId('legacy', HTMLDetailsElement).hidden = true;
applyStrings(document.body);
reportHookFailuresTo(log);
frame.add(
  listen('storage://progress', (payload) => {
    const progress = parseProgress(payload);
    if (progress.ok) updateBusyProgress(progress.value.phase, progress.value.done, progress.value.total);
  }),
);
wireDrop();

click('hid-connect', () => void connectFlow());
click('hid-disconnect', () => void disconnectFlow());
click('hid-storage', () => void leaveSound(enterStorageMode));
click('hid-storage-fw', () => void leaveSound(() => guardFirmware(null, enterStorageMode)));
click('storage-done', () => void ejectAndConnect());
click('editor-eject-connect', () => void ejectAndConnect());
wireKeyboard();
wireEditor();
wireExplorePanel();

wireEditorNotes();
wireLater(wireBanks);
wireHeader();
wireCompare();
switchPage('edit');
wireTabs();
wireLater(wireLibraryPage);
wireLater(wireHistory);
wireLater(wireStoragePages);

wireLater(startMountPoll);
showVersion();
wireSiteLink();
wireLater(wireUpdate);

wireConfirm();
wireEventLog();
wireStreamControls();
// Last, so that the cards every page built hold their live pictures; the rest go to the monitor area.
wireMirror();
wireMonitors();

void chooseDevice();
shell.ready();
startLaterWiring();
