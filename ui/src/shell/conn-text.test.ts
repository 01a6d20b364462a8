import { expect, it } from 'vitest';

import { type ConnKey, connLook } from './conn-text';

it.each([
  { key: 'conn.connected', dot: 'ok', connected: true },
  { key: 'conn.disconnected', dot: 'idle', connected: false },
  { key: 'conn.device_closed', dot: 'idle', connected: false },
  { key: 'conn.reconnecting', dot: 'idle', connected: false },
  { key: 'conn.ejected_poweroff', dot: 'idle', connected: false },
  { key: 'conn.connect_failed', dot: 'error', connected: false },
  { key: 'conn.hid_missing', dot: 'error', connected: false },
  { key: 'conn.storage_mode', dot: 'storage', connected: false },
  { key: 'conn.storage_switching', dot: 'storage', connected: false },
  { key: 'conn.storage_eject_wait', dot: 'storage', connected: false },
  { key: 'conn.storage_mount_missing', dot: 'storage', connected: false },
] as { key: ConnKey; dot: string; connected: boolean }[])('$key: $dot dot', ({ key, dot, connected }) => {
  expect(connLook(key)).toEqual({ dot, connected });
});
