// The connection text of the header: a string-table key with its arguments, and how it looks.

import type { StringArgs } from '../strings';
import { setConn } from '../state';

export type ConnKey =
  | 'conn.disconnected'
  | 'conn.connected'
  | 'conn.device_closed'
  | 'conn.reconnecting'
  | 'conn.connect_failed'
  | 'conn.storage_mode'
  | 'conn.storage_switching'
  | 'conn.storage_eject_wait'
  | 'conn.storage_mount_missing'
  | 'conn.hid_missing'
  | 'conn.ejected_poweroff';

export interface ConnText {
  readonly key: ConnKey;
  readonly args?: StringArgs;
  // The tooltip when it says more than the text (the full mount path behind a drive's name).
  readonly title?: string;
}

export type ConnDot = 'ok' | 'storage' | 'idle' | 'error';

// The dot is green when connected, orange in any storage text, grey otherwise; a failed connect is red, so
// that a failure reads as one at a glance. Connect shows for every text but connected; Disconnect only then.
export function connLook(key: ConnKey): { dot: ConnDot; connected: boolean } {
  if (key === 'conn.connected') return { dot: 'ok', connected: true };
  if (key.startsWith('conn.storage')) return { dot: 'storage', connected: false };
  if (key === 'conn.connect_failed' || key === 'conn.hid_missing') return { dot: 'error', connected: false };
  return { dot: 'idle', connected: false };
}

// Sets the header's connection text: a string-table key of the connection texts, with its arguments.
export function setConnText(key: ConnKey, args?: StringArgs): void {
  setConn(args === undefined ? { key } : { key, args });
}
