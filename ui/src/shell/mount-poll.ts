// From start-up the drive's state is asked for every 2 s: a mount enters the storage state, and a drive that
// went away from outside (ejected in the file manager) leads back to the connect flow. The FIRMWARE page's own
// Eject is no eject from outside: the interface stays disconnected after it. While the pedal is awaited (it went
// away without the user's Disconnect, or did not come back from an eject), the poll also looks for it on HID and
// connects once it is listed: one way back for a pulled cable and for a restart that took long.

import { frame } from './frame';
import { invoke } from '../ipc';
import { ui } from '../state';
import { chooseDevice, connectFlow } from './connection';
import { log } from './event-log';
import { parseMscStatus } from './records';
import { enterStorageState, firmwareEjectMark, leaveStorageState } from './storage-state';

const POLL_MS = 2000;

let asking = false;
// Read afresh after each wait: a connect may have begun meanwhile.
const connecting = (): boolean => ui.connectInProgress;
const pedalMissing = (): boolean => ui.pedalAwaited;

async function poll(): Promise<void> {
  const mark = firmwareEjectMark();
  if (asking || connecting() || mark < 0) return;
  asking = true;
  try {
    const parsed = await invoke('msc_status').then((v) => parseMscStatus(v), () => null);
    // A connect or a firmware eject that began meanwhile owns the drive (it may be ejecting it right now).
    if (parsed === null || !parsed.ok || connecting() || firmwareEjectMark() !== mark) return;
    const status = parsed.value;
    if (status !== null && ui.mountedDrive === null) {
      enterStorageState(status.mount);
    } else if (status === null && ui.mountedDrive !== null) {
      log('the drive was ejected from outside: connecting again');
      leaveStorageState();
      void connectFlow(true);
    } else if (status === null && pedalMissing() && (await chooseDevice()) !== null) {
      if (connecting() || !pedalMissing()) return;
      log('the pedal is back on USB: connecting');
      void connectFlow();
    }
  } finally {
    asking = false;
  }
}

export function startMountPoll(): void {
  void poll();
  frame.interval(() => void poll(), POLL_MS);
}
