// From start-up the drive's state is asked for every 2 s: a mount enters the storage state, and a drive that
// went away from outside (ejected in the file manager) leads back to the connect flow.

import { invoke } from '../ipc';
import { ui } from '../state';
import { connectFlow } from './connection';
import { log } from './event-log';
import { parseMscStatus } from './records';
import { enterStorageState, leaveStorageState } from './storage-state';

const POLL_MS = 2000;

let asking = false;
// Read afresh after each wait: a connect may have begun meanwhile.
const connecting = (): boolean => ui.connectInProgress;

async function poll(): Promise<void> {
  if (asking || connecting()) return;
  asking = true;
  try {
    const parsed = await invoke('msc_status').then((v) => parseMscStatus(v), () => null);
    // A connect that began meanwhile owns the drive (it may be ejecting it right now).
    if (parsed === null || !parsed.ok || connecting()) return;
    const status = parsed.value;
    if (status !== null && ui.mountedDrive === null) {
      enterStorageState(status.mount);
    } else if (status === null && ui.mountedDrive !== null) {
      log('the drive was ejected from outside: connecting again');
      leaveStorageState();
      void connectFlow(true);
    }
  } finally {
    asking = false;
  }
}

export function startMountPoll(): void {
  void poll();
  setInterval(() => void poll(), POLL_MS);
}
