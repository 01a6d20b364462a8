// The storage state: the pedal's drive is mounted. The STORAGE and FIRMWARE pages show their bands instead of
// the idle heroes, and the EDIT page its storage note.

import { byId } from '../dom';
import { setConn, setMountedDrive, ui } from '../state';
import { driveName } from './drive-name';
import { hooks } from './hooks';
import { switchPage } from './pages';
import { lastFirmware } from './settings';

function showBands(mounted: boolean): void {
  byId('storage-band', HTMLDivElement).hidden = !mounted;
  byId('fw-band', HTMLDivElement).hidden = !mounted;
  byId('storage-idle', HTMLDivElement).hidden = mounted;
  byId('fw-idle', HTMLDivElement).hidden = mounted;
  document.body.toggleAttribute('data-mounted', mounted);
}

// A pedal that never connected in HID mode here is taken to be in firmware-update mode: FIRMWARE opens.
export function enterStorageState(mount: string): void {
  if (ui.mountedDrive !== null) return;
  setMountedDrive(mount);
  showBands(true);
  if (ui.page !== 'firmware') switchPage(lastFirmware() !== null ? 'storage' : 'firmware');
  const drive = byId('storage-mount', HTMLElement);
  drive.textContent = driveName(mount);
  drive.title = mount;
  setConn({ key: 'conn.storage_mode', args: { mount: driveName(mount) }, title: mount });
  hooks.storageEntered.run(mount);
  byId('fw-await-note', HTMLParagraphElement).hidden = true;
}

export function leaveStorageState(): void {
  if (ui.mountedDrive === null) return;
  setMountedDrive(null);
  hooks.storageLeft.run();
  showBands(false);
  const drive = byId('storage-mount', HTMLElement);
  drive.textContent = '';
  drive.title = '';
  if (ui.page !== 'firmware') switchPage('edit');
}

let firmwareEjects = 0;
let firmwareEjecting = false;

// The FIRMWARE page's Eject runs `eject` through here: the drive going away is then its doing, and the mount
// poll must not take it for an eject from outside (and connect again).
export async function duringFirmwareEject<T>(eject: () => Promise<T>): Promise<T> {
  firmwareEjects++;
  firmwareEjecting = true;
  try {
    return await eject();
  } finally {
    firmwareEjecting = false;
  }
}

// Changes when a firmware eject begins, so an answer about the drive asked for before it counts for nothing.
export const firmwareEjectMark = (): number => (firmwareEjecting ? -1 : firmwareEjects);

// The FIRMWARE page's Eject: the drive is gone and the pedal installs the update on its own, so the interface
// stays disconnected and says what to do next.
export function afterFirmwareEject(): void {
  leaveStorageState();
  setConn({ key: 'conn.ejected_poweroff' });
  byId('fw-await-note', HTMLParagraphElement).hidden = false;
}
