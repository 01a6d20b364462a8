// The FIRMWARE band: the images on the drive and in the library, placing one with its guide, clearing them,
// and the Eject after which the pedal installs the image by itself.

import { byId } from '../dom';
import { errorText } from '../error-text';
import { invoke } from '../ipc';
import { ARMED_TEXT_MS, DISARMED, press, type TwoPress } from '../common/two-press';
import {
  afterFirmwareEject,
  duringFirmwareEject,
  firmwareVersion,
  hideBusy,
  lastFirmware,
  log,
  reportFailure,
  showBusy,
} from '../shell';
import { required } from '../shell/records';
import { ui } from '../state';
import { shownText } from '../common/text';
import { t } from '../strings';
import { FW_DEVICE_EMPTY, FW_GUIDE_TEXT, FW_LOCAL_EMPTY, fwButtons, fwCurrent, fwRow, guideShown } from './firmware';
import { listRow, markSelected, noteRow } from './list-rows';
import { type FwEntry, parseFwEntries } from './records';

export interface FirmwareBand {
  refreshDevice(): Promise<void>;
  refreshLocal(): Promise<void>;
  reset(): void;
}

const names = (v: unknown): string =>
  Array.isArray(v) ? v.filter((n): n is string => typeof n === 'string').join(', ') || '(none)' : '(none)';

export function wireFirmware(): FirmwareBand {
  const current = byId('fw-current', HTMLSpanElement);
  const deviceList = byId('fw-device-list', HTMLOListElement);
  const localList = byId('fw-local-list', HTMLOListElement);
  const install = byId('fw-install', HTMLButtonElement);
  const note = byId('fw-note', HTMLParagraphElement);
  const guide = byId('fw-guide', HTMLDivElement);
  byId('fw-guide-text', HTMLParagraphElement).textContent = shownText(FW_GUIDE_TEXT);

  let selected: FwEntry | null = null;
  let installArmed: TwoPress = DISARMED;
  let clearArmed: TwoPress = DISARMED;
  const localRows = new Map<FwEntry, HTMLLIElement>();

  function render(): void {
    const b = fwButtons({ selected, installArmed, clearArmed }, performance.now());
    install.disabled = !b.install;
    note.textContent = b.note === null ? '' : shownText(b.note);
    note.classList.toggle('warn', b.warn);
    markSelected(localList, selected ? (localRows.get(selected) ?? null) : null);
  }

  const renderLater = (): void => {
    window.setTimeout(render, ARMED_TEXT_MS + 20);
  };

  const rowOf = (e: FwEntry, onSelect: (() => void) | null): HTMLLIElement => {
    const r = fwRow(e);
    return listRow({ name: r.file, detail: { text: shownText(r.detail), error: r.error } }, onSelect);
  };

  async function refreshDevice(): Promise<void> {
    if (ui.mountedDrive === null) return;
    const version = fwCurrent(ui.deviceInfo ? firmwareVersion(ui.deviceInfo) : null, lastFirmware());
    current.textContent = version === null ? '' : shownText(version);
    deviceList.replaceChildren();
    try {
      const entries = required(parseFwEntries(await invoke('storage_fw_status')));
      if (entries.length === 0) deviceList.append(noteRow(shownText(FW_DEVICE_EMPTY)));
      for (const e of entries) deviceList.append(rowOf(e, null));
    } catch (e) {
      log(`storage_fw_status failed: ${errorText(e)}`);
    }
  }

  async function refreshLocal(): Promise<void> {
    selected = null;
    installArmed = DISARMED;
    localList.replaceChildren();
    localRows.clear();
    render();
    try {
      const entries = required(parseFwEntries(await invoke('storage_fw_local_list')));
      if (entries.length === 0) localList.append(noteRow(shownText(FW_LOCAL_EMPTY)));
      for (const e of entries) {
        const row = rowOf(e, () => {
          selected = e;
          installArmed = DISARMED;
          clearArmed = DISARMED;
          render();
        });
        localRows.set(e, row);
        localList.append(row);
      }
    } catch (e) {
      log(`storage_fw_local_list failed: ${errorText(e)}`);
    }
    render();
  }

  async function placeImage(): Promise<void> {
    if (!selected?.valid) return;
    const image = selected;
    const busy = showBusy(t('busy.fw_install'));
    try {
      const placed = await invoke('storage_fw_install', { path: image.path });
      log(`firmware placed: ${String(placed)}`);
      guide.hidden = !guideShown('installed');
    } catch (e) {
      guide.hidden = !guideShown('install-failed');
      reportFailure(errorText(e));
    } finally {
      // Also after a failure: the images that were there may be gone.
      await refreshDevice();
      hideBusy(busy);
    }
  }

  async function clearImages(): Promise<void> {
    try {
      log(`firmware cleared: ${names(await invoke('storage_fw_clear'))}`);
    } catch (e) {
      reportFailure(errorText(e));
      return;
    }
    guide.hidden = !guideShown('cleared');
    await refreshDevice();
  }

  // The pedal installs the image itself once it runs from its power supply alone: the interface stays
  // disconnected, and the mount poll is told the drive's going is this eject's doing.
  async function eject(): Promise<void> {
    const busy = showBusy(t('busy.eject'));
    try {
      const ejected = await duringFirmwareEject(async () => {
        const disk = await invoke('msc_eject');
        if (typeof disk === 'string') afterFirmwareEject();
        return disk;
      });
      if (typeof ejected !== 'string') log('eject: no pedal drive was found, nothing ejected');
    } catch (e) {
      reportFailure(errorText(e));
    } finally {
      hideBusy(busy);
    }
  }

  install.addEventListener('click', () => {
    const pressed = press(installArmed, performance.now());
    installArmed = pressed.state;
    render();
    if (pressed.act) void placeImage();
    else renderLater();
  });
  byId('fw-clear', HTMLButtonElement).addEventListener('click', () => {
    const pressed = press(clearArmed, performance.now());
    clearArmed = pressed.state;
    render();
    if (pressed.act) void clearImages();
    else renderLater();
  });
  byId('fw-eject', HTMLButtonElement).addEventListener('click', () => void eject());
  byId('fw-refresh', HTMLButtonElement).addEventListener('click', () => void refreshDevice());
  byId('fw-local-refresh', HTMLButtonElement).addEventListener('click', () => void refreshLocal());
  byId('fw-local-reveal', HTMLButtonElement).addEventListener('click', () => {
    invoke('storage_fw_local_reveal').catch((e: unknown) => {
      log(`storage_fw_local_reveal failed: ${errorText(e)}`);
    });
  });

  return {
    refreshDevice,
    refreshLocal,
    reset() {
      selected = null;
      installArmed = DISARMED;
      clearArmed = DISARMED;
      guide.hidden = true;
      render();
    },
  };
}
