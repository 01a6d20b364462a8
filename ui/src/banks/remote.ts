// Acting on the pedal's switches from here: a recall onto a footswitch, and bypass. Firmware without remote
// bypass answers "Unsupported", which is explained rather than shown raw.

import { errorText } from '../error-text';
import { invoke } from '../ipc';
import { ensureKnown, log, readBackStatus, reportFailure } from '../shell';
import { type Footswitch, recallIndex } from './footswitch';
import { isUnsupported } from './footswitch-press';

// True when the pedal took it; failures are reported.
export async function recall(slot: number, fs: Footswitch): Promise<boolean> {
  try {
    await invoke('preset_recall', { slot, footswitch: recallIndex(fs) });
    return true;
  } catch (e) {
    reportFailure(`preset_recall failed: ${errorText(e)}`);
    return false;
  }
}

// `why`: what the explanation says cannot be done on older firmware.
export async function bypass(why: string): Promise<void> {
  if (!(await ensureKnown())) {
    reportFailure("engage_ctrl not sent: the pedal's state could not be read first");
    return;
  }
  try {
    await invoke('engage_ctrl', { engage: false });
    log('ENGAGE_CTRL bypass');
  } catch (e) {
    const text = errorText(e);
    if (isUnsupported(text)) {
      reportFailure(`${why} (${text})`);
      return;
    }
    // It may have bypassed even so: the status bits are read back (the BYPASS pill follows) before the failure shows.
    reportFailure(`engage_ctrl failed: ${text}`, { readBack: await readBackStatus() });
  }
}

export const BYPASS_UNSUPPORTED =
  "This pedal's firmware cannot bypass remotely: update the firmware, or bypass with the footswitch on the pedal";
export const RETURN_UNSUPPORTED =
  "This pedal's firmware cannot return to bypass remotely: bypass with the footswitch on the pedal";
