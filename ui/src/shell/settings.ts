// The frame's values kept between runs in the page's local storage. A storage that refuses (private mode,
// quota) costs the remembered value, never the action.

import type { Page } from '../state';

const VIEW = 'ui.view';
const LAST_FW = 'hid.lastFw';

// Any key of the page's local storage; the pages keep their own settings through these too.
export function readSetting(key: string): string | null {
  try {
    return window.localStorage.getItem(key);
  } catch {
    return null;
  }
}

export function writeSetting(key: string, value: string): void {
  try {
    window.localStorage.setItem(key, value);
  } catch {
    // Nothing else to do: the value is only a convenience.
  }
}

export function storeView(page: Page): void {
  writeSetting(VIEW, page);
}

// major.minor.patch of the pedal at the last successful device_info; none when it never connected here.
export function lastFirmware(): string | null {
  return readSetting(LAST_FW);
}

export function storeLastFirmware(version: string): void {
  writeSetting(LAST_FW, version);
}
