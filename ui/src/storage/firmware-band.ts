// The FIRMWARE band: the images on the drive and in the library, placing one with its guide, clearing them,
// and the Eject after which the pedal installs the image by itself.

import { isTextList, required } from '../common/record';
import type { Scope } from '../common/scope';
import { shownText } from '../common/text';
import { byId } from '../dom';
import { errorText } from '../error-text';
import { invoke } from '../ipc';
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
import { guardFirmware, installingVersion } from '../library';
import { ui } from '../state';
import { t } from '../strings';
import { armedButton, BandList, type RowParts, revealButton } from './band-list';
import { FW_DEVICE_EMPTY, FW_GUIDE_TEXT, FW_LOCAL_EMPTY, fwButtons, fwCurrent, fwRow, guideShown } from './firmware';
import { type FwEntry, parseFwEntries } from './records';

export interface FirmwareBand {
  refreshDevice(): Promise<void>;
  refreshLocal(): Promise<void>;
  reset(): void;
}

const names = (v: unknown): string => (isTextList(v) && v.length > 0 ? v.join(', ') : '(none)');

export function wireFirmware(scope: Scope): FirmwareBand {
  const current = byId('fw-current', HTMLSpanElement);
  const install = byId('fw-install', HTMLButtonElement);
  const note = byId('fw-note', HTMLParagraphElement);
  const guide = byId('fw-guide', HTMLDivElement);
  byId('fw-guide-text', HTMLParagraphElement).textContent = shownText(FW_GUIDE_TEXT);

  const device = new BandList<FwEntry>(scope, byId('fw-device-list', HTMLOListElement), null);
  const locals = new BandList<FwEntry>(scope, byId('fw-local-list', HTMLOListElement), () => {
    installPress.disarm();
    clearPress.disarm();
    render();
  });
  const installPress = armedButton(scope, install, render, placeImage);
  const clearPress = armedButton(scope, byId('fw-clear', HTMLButtonElement), render, clearImages);

  function render(): void {
    const b = fwButtons({ selected: locals.selected, installArmed: installPress.state, clearArmed: clearPress.state }, performance.now());
    install.disabled = !b.install;
    note.textContent = b.note === null ? '' : shownText(b.note);
    note.classList.toggle('warn', b.warn);
    locals.mark();
  }

  const rowParts = (e: FwEntry): RowParts => {
    const r = fwRow(e);
    return { name: r.file, detail: { text: shownText(r.detail), error: r.error } };
  };

  async function refreshDevice(): Promise<void> {
    if (ui.mountedDrive === null) return;
    const version = fwCurrent(ui.deviceInfo ? firmwareVersion(ui.deviceInfo) : null, lastFirmware());
    current.textContent = version === null ? '' : shownText(version);
    const run = device.start();
    try {
      const entries = required(parseFwEntries(await invoke('storage_fw_status')));
      if (!run.live) return;
      if (entries.length === 0) device.note(shownText(FW_DEVICE_EMPTY));
      for (const e of entries) device.add(run, e, rowParts(e));
    } catch (e) {
      log(`storage_fw_status failed: ${errorText(e)}`);
    }
  }

  async function refreshLocal(): Promise<void> {
    const run = locals.start();
    installPress.disarm();
    render();
    try {
      const entries = required(parseFwEntries(await invoke('storage_fw_local_list')));
      if (!run.live) return;
      if (entries.length === 0) locals.note(shownText(FW_LOCAL_EMPTY));
      for (const e of entries) locals.add(run, e, rowParts(e));
    } catch (e) {
      log(`storage_fw_local_list failed: ${errorText(e)}`);
    }
    if (run.live) render();
  }

  // A pedal still synced is backed up first (in storage mode it is not: the backup was taken on the way in).
  async function placeImage(): Promise<void> {
    const image = locals.selected;
    if (!image?.valid) return;
    await guardFirmware(installingVersion(image.file_name, image.detail), () => place(image));
  }

  async function place(image: FwEntry): Promise<void> {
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

  scope.listen(byId('fw-eject', HTMLButtonElement), 'click', () => void eject());
  scope.listen(byId('fw-refresh', HTMLButtonElement), 'click', () => void refreshDevice());
  scope.listen(byId('fw-local-refresh', HTMLButtonElement), 'click', () => void refreshLocal());
  revealButton(scope, byId('fw-local-reveal', HTMLButtonElement), 'storage_fw_local_reveal');

  return {
    refreshDevice,
    refreshLocal,
    reset() {
      locals.clear();
      installPress.disarm();
      clearPress.disarm();
      guide.hidden = true;
      render();
    },
  };
}
