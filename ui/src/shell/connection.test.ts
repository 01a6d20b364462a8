// The connect flow and the storage switch against a scripted core: which commands go out, how often they are
// tried again, and what the interface state and the user see in the end. The page's own elements are left out
// (busy overlay, log, status line, storage bands); the flow's calls to them are recorded instead.

import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

type Handler = (args: Record<string, unknown>) => unknown;

const fake = vi.hoisted(() => ({
  handlers: new Map<string, Handler>(),
  calls: [] as { cmd: string; args: Record<string, unknown> }[],
  listeners: new Map<string, (payload: unknown) => void>(),
  busy: [] as (string | null)[],
  failures: [] as string[],
  log: [] as string[],
  storage: [] as string[],
  subscribed: [] as string[],
  diagnosed: 0,
}));

vi.mock('../ipc', () => ({
  invoke: (cmd: string, args: Record<string, unknown> = {}) => {
    fake.calls.push({ cmd, args });
    const handler = fake.handlers.get(cmd);
    if (!handler) return Promise.reject(new Error(`no handler for ${cmd}`));
    try {
      return Promise.resolve(handler(args));
    } catch (e) {
      return Promise.reject(e instanceof Error ? e : new Error(String(e)));
    }
  },
  listen: (event: string, handler: (payload: unknown) => void) => {
    fake.listeners.set(event, handler);
    return () => fake.listeners.delete(event);
  },
}));
vi.mock('./busy', () => ({
  showBusy: (text: string) => {
    fake.busy.push(text);
    return { say: (next: string) => fake.busy.push(next) };
  },
  hideBusy: () => fake.busy.push(null),
  busyWhenSaid: () => {
    let shown = false;
    return {
      say: (text: string) => {
        shown = true;
        fake.busy.push(text);
      },
      end: () => {
        if (shown) fake.busy.push(null);
      },
    };
  },
}));
vi.mock('./confirm', () => ({ closeConfirm: () => undefined }));
vi.mock('./diagnosis-view', () => ({
  hideDiagnosis: () => undefined,
  showDiagnosis: () => {
    fake.diagnosed++;
    return Promise.resolve();
  },
}));
vi.mock('./event-log', () => ({ log: (line: string) => fake.log.push(line) }));
vi.mock('./header-flash', () => ({ flashHeader: () => undefined }));
vi.mock('./status-line', () => ({ reportFailure: (text: string) => fake.failures.push(text) }));
vi.mock('./settings', () => ({ storeLastFirmware: () => undefined }));
vi.mock('./storage-state', () => ({
  enterStorageState: (mount: string) => fake.storage.push(`enter ${mount}`),
  leaveStorageState: () => fake.storage.push('leave'),
}));
vi.mock('./streams', () => ({
  subscribe: (stream: string, enable: boolean) => {
    fake.subscribed.push(`${stream} ${enable ? 'on' : 'off'}`);
    return Promise.resolve(true);
  },
  startWatchdog: () => fake.subscribed.push('watchdog'),
  stopWatchdog: () => undefined,
  resetFrameCounts: () => undefined,
  countVizFrame: () => undefined,
  countTelemFrame: () => undefined,
}));

import { notePresetChange, resetDeviceState, setConn, ui } from '../state';
import { connectFlow, disconnectFlow, enterStorageMode } from './connection';
import { hooks } from './hooks';

const image = Array.from({ length: 256 }, (_, i) => (i >= 180 && i < 184 ? 65 : 0));
const info = {
  protocol_version: 1,
  fw_major: 1,
  fw_minor: 4,
  fw_patch: 2,
  build_flags: 0,
  product_id: 0x5750,
  capture_anomalies: 0,
  axi_canary_trips: 0,
};
const pedal = { vendor_id: 0x0483, product_id: 0x5750, product: 'VORLANE', manufacturer: null, serial_number: null, path: 'pedal' };
const fail = (text: string) => () => {
  throw new Error(text);
};

function pedalAnswers(): void {
  fake.handlers = new Map<string, Handler>([
    ['msc_eject', () => null],
    ['disconnect', () => null],
    ['list_hid_devices', () => [pedal]],
    ['connect', () => null],
    ['device_info', () => info],
    ['status_read', () => ({ slot: 255, state: 0x84 })],
    ['edit_buffer_read', () => image],
    ['bank_assign_read', () => ({ current_bank: 0, assigns: [1, 2, 3, 4, 5, 6, 7, 8, 9] })],
    ['param_get', () => [{ id: 256, value: 1 }, { id: 257, value: 2 }]],
    ['mode_switch_to_storage', () => null],
    ['msc_status', () => null],
  ]);
}

const sent = (cmd: string): number => fake.calls.filter((c) => c.cmd === cmd).length;

// Runs a flow to its end, moving the clock through its waits.
async function run(flow: () => Promise<void>): Promise<void> {
  const done = flow();
  await vi.runAllTimersAsync();
  await done;
}

beforeEach(() => {
  // The flow measures quiet times with performance.now(): it runs on the fake clock too.
  vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'setInterval', 'clearInterval', 'performance', 'Date'] });
  pedalAnswers();
  fake.calls = [];
  fake.diagnosed = 0;
  fake.busy = [];
  fake.failures = [];
  fake.log = [];
  fake.storage = [];
  fake.subscribed = [];
  fake.listeners.clear();
  resetDeviceState();
  notePresetChange(Number.NEGATIVE_INFINITY);
  setConn({ key: 'conn.disconnected' });
});

afterEach(() => {
  vi.useRealTimers();
});

describe('the connect flow', () => {
  it('connects, syncs and subscribes, in order, without showing the busy overlay', async () => {
    await run(connectFlow);
    expect(fake.calls.map((c) => c.cmd)).toEqual([
      'msc_eject',
      'disconnect',
      'list_hid_devices',
      'connect',
      'device_info',
      'status_read',
      'edit_buffer_read',
      'bank_assign_read',
      'param_get',
    ]);
    expect(fake.calls[3]?.args).toEqual({ path: 'pedal' });
    expect(fake.calls[8]?.args).toEqual({ ids: [256, 257] });
    expect(ui.conn).toEqual({ key: 'conn.connected' });
    expect(ui.editBuffer).toEqual(image);
    expect(ui.baseline).toEqual(image);
    expect(ui.deviceInfo).toEqual(info);
    expect(ui.bypassed).toBe(true);
    expect(ui.currentSlot).toBeNull();
    expect(ui.globalSettings).toEqual(new Map([[256, 1], [257, 2]]));
    expect(ui.connectInProgress).toBe(false);
    expect(fake.subscribed).toEqual(['scope on', 'telemetry on', 'watchdog']);
    expect([...fake.listeners.keys()].sort()).toEqual([
      'hid://bank-assign',
      'hid://disconnected',
      'hid://error',
      'hid://notify-param',
      'hid://preset-change',
      'hid://telem-frame',
      'hid://unknown',
      'hid://viz-frame',
    ]);
    expect(fake.busy).toEqual([]);
    expect(fake.failures).toEqual([]);
  });

  it('connects without a path when no pedal is listed, and shows the core\'s failure', async () => {
    fake.handlers.set('list_hid_devices', () => []);
    fake.handlers.set('connect', fail('failed to open device: no such device'));
    await run(connectFlow);
    expect(fake.calls.find((c) => c.cmd === 'connect')?.args).toEqual({ path: null });
    expect(ui.conn).toEqual({ key: 'conn.connect_failed', args: { err: 'failed to open device: no such device' } });
    expect(fake.failures).toEqual(['connect failed: failed to open device: no such device']);
    expect(fake.diagnosed).toBe(1);
    expect(sent('device_info')).toBe(0);
  });

  it('goes on after six failed device_info calls and takes the missing features for older firmware', async () => {
    fake.handlers.set('device_info', fail('no response to request 0x01 (SEQ 0) within 500ms'));
    fake.handlers.set('status_read', fail('device returned Unsupported'));
    fake.handlers.set('bank_assign_read', fail('device returned Unsupported'));
    fake.handlers.set('param_get', fail('device returned Unsupported'));
    await run(connectFlow);
    expect(sent('device_info')).toBe(6);
    expect(ui.conn).toEqual({ key: 'conn.connected' });
    expect(ui.editBuffer).toEqual(image);
    expect(ui.deviceInfo).toBeNull();
    expect(ui.globalSettings).toBeNull();
    expect(ui.bankAssign).toBeNull();
    expect(fake.failures).toEqual([]);
  });

  it('tries device_info until it answers, then stops', async () => {
    let tries = 0;
    fake.handlers.set('device_info', () => {
      tries++;
      if (tries < 3) throw new Error('no response');
      return info;
    });
    await run(connectFlow);
    expect(sent('device_info')).toBe(3);
    expect(ui.deviceInfo).toEqual(info);
  });

  it('without an edit buffer after the retries, shows the failure and closes the link instead of "connected"', async () => {
    fake.handlers.set('edit_buffer_read', fail('vps CRC mismatch: device 0x1234, computed 0xBEEF'));
    await run(connectFlow);
    expect(sent('edit_buffer_read')).toBe(6);
    expect(ui.conn).toEqual({ key: 'conn.connect_failed', args: { err: 'vps CRC mismatch: device 0x1234, computed 0xBEEF' } });
    expect(fake.failures).toEqual(['connect failed: vps CRC mismatch: device 0x1234, computed 0xBEEF']);
    // The pedal was found and opened: no diagnosis of a missing one.
    expect(fake.diagnosed).toBe(0);
    expect(fake.calls.at(-1)?.cmd).toBe('disconnect');
    expect(fake.listeners.size).toBe(0);
    expect(fake.subscribed).toEqual([]);
    expect(ui.connectInProgress).toBe(false);
  });

  it('syncs on a later try when the first reads fail', async () => {
    let tries = 0;
    fake.handlers.set('edit_buffer_read', () => {
      tries++;
      if (tries < 4) throw new Error('no response');
      return image;
    });
    await run(connectFlow);
    expect(sent('edit_buffer_read')).toBe(4);
    expect(ui.conn).toEqual({ key: 'conn.connected' });
  });

  it('ignores a second Connect while one runs', async () => {
    const first = connectFlow();
    const second = connectFlow();
    await vi.runAllTimersAsync();
    await Promise.all([first, second]);
    expect(sent('msc_eject')).toBe(1);
  });

  it('after ejecting the drive waits for the pedal, counting slow answers in the busy text', async () => {
    fake.handlers.set('msc_eject', () => 'disk4');
    let listings = 0;
    fake.handlers.set('list_hid_devices', () => (++listings < 4 ? [] : [pedal]));
    let tries = 0;
    fake.handlers.set('device_info', () => {
      if (++tries < 3) throw new Error('no response');
      return info;
    });
    await run(connectFlow);
    expect(fake.storage).toEqual(['leave']);
    expect(fake.busy).toEqual([
      'Ejected — waiting for the pedal to switch back… (a few seconds)',
      'Pedal found — connecting…',
      'Waiting for the pedal to respond… (1)',
      'Waiting for the pedal to respond… (2)',
      null,
    ]);
    expect(ui.conn).toEqual({ key: 'conn.connected' });
    expect(fake.log.some((l) => /^connect timing: total \d+ ms \(eject \d+ ms, re-enumeration \d+ ms\)/.test(l))).toBe(true);
  });

  it('after a drive ejected from outside waits for the restarting pedal before it connects', async () => {
    let listings = 0;
    fake.handlers.set('list_hid_devices', () => (++listings < 4 ? [] : [pedal]));
    await run(() => connectFlow(true));
    expect(sent('list_hid_devices')).toBeGreaterThanOrEqual(4);
    expect(fake.calls.find((c) => c.cmd === 'connect')?.args).toEqual({ path: 'pedal' });
    expect(ui.conn).toEqual({ key: 'conn.connected' });
  });

  it('gives up after 20 looks for the pedal after an eject, and closes the overlay', async () => {
    fake.handlers.set('msc_eject', () => 'disk4');
    fake.handlers.set('list_hid_devices', () => []);
    await run(connectFlow);
    expect(sent('list_hid_devices')).toBe(20);
    expect(sent('connect')).toBe(0);
    expect(ui.conn).toEqual({ key: 'conn.hid_missing' });
    expect(ui.pedalAwaited).toBe(true);
    expect(fake.busy.at(-1)).toBeNull();
    expect(fake.failures).toHaveLength(1);
    expect(fake.diagnosed).toBe(1);
    expect(ui.connectInProgress).toBe(false);
  });
});

describe('the switch into storage mode', () => {
  beforeEach(async () => {
    await run(connectFlow);
    fake.calls = [];
    fake.busy = [];
  });

  it('enters the storage state at the first mount', async () => {
    let polls = 0;
    fake.handlers.set('msc_status', () => (++polls < 3 ? null : { bsd: 'disk4', mount: '/Volumes/VORLANE' }));
    await run(enterStorageMode);
    expect(sent('msc_status')).toBe(3);
    expect(fake.storage).toEqual(['enter /Volumes/VORLANE']);
    expect(fake.busy).toEqual(['Switching to storage mode… (the pedal re-plugs its USB; a few seconds)', null]);
  });

  it('says the drive did not mount after 30 looks, and closes the overlay', async () => {
    fake.handlers.set('msc_status', fail('mount failed: No such file or directory (os error 2)'));
    await run(enterStorageMode);
    expect(sent('msc_status')).toBe(30);
    expect(ui.conn).toEqual({ key: 'conn.storage_mount_missing' });
    expect(fake.busy.at(-1)).toBeNull();
  });

  it('logs and shows a refused switch, and stays connected', async () => {
    fake.handlers.set('mode_switch_to_storage', fail('device returned Busy'));
    await run(enterStorageMode);
    expect(fake.failures).toEqual(['mode switch failed: device returned Busy']);
    expect(ui.conn).toEqual({ key: 'conn.connected' });
    expect(sent('msc_status')).toBe(0);
  });
});

describe('events while connected', () => {
  beforeEach(async () => {
    await run(connectFlow);
  });

  it('a preset change takes the slot and resyncs with a new baseline', async () => {
    const changed = image.map((b, i) => (i === 0 ? 9 : b));
    fake.handlers.set('edit_buffer_read', () => changed);
    fake.listeners.get('hid://preset-change')?.({ slot: 12, cause: 0 });
    await vi.runAllTimersAsync();
    expect(ui.currentSlot).toBe(12);
    expect(ui.editBuffer).toEqual(changed);
    expect(ui.baseline).toEqual(changed);
    expect(fake.log).toContain('PRESET_CHANGE slot=12 cause=0 (operation on the pedal)');
  });

  it('the status bits of scope frames follow the pedal; the end of sample editing resyncs when the pedal stays quiet', async () => {
    const frame = fake.listeners.get('hid://viz-frame');
    frame?.({ viz_type: 0, engage_level: 255, color: 0, rms: 0, state: 0x89, samples: [] });
    expect(ui.sampleEditing).toBe(true);
    expect(ui.activeFootswitch).toBe('C');
    const reads = sent('edit_buffer_read');
    frame?.({ viz_type: 0, engage_level: 255, color: 0, rms: 0, state: 0x81, samples: [] });
    await vi.advanceTimersByTimeAsync(700);
    expect(sent('edit_buffer_read')).toBe(reads + 1);

    // A preset change right after the return is the pedal's own announcement: no second read.
    frame?.({ viz_type: 0, engage_level: 255, color: 0, rms: 0, state: 0x89, samples: [] });
    frame?.({ viz_type: 0, engage_level: 255, color: 0, rms: 0, state: 0x81, samples: [] });
    fake.listeners.get('hid://preset-change')?.({ slot: 4, cause: 0 });
    await vi.advanceTimersByTimeAsync(700);
    expect(sent('edit_buffer_read')).toBe(reads + 2);
  });

  it('Disconnect ends the session before the core announces the link gone, so the "device closed" path stays out', async () => {
    // The core publishes its notice before `disconnect` answers.
    fake.handlers.set('disconnect', () => {
      fake.listeners.get('hid://disconnected')?.(null);
      return null;
    });
    const resets: boolean[] = [];
    const off = hooks.deviceReset.add((closed) => resets.push(closed));
    await run(disconnectFlow);
    off();
    expect(resets).toEqual([false]);
    expect(ui.conn).toEqual({ key: 'conn.disconnected' });
    expect(ui.pedalAwaited).toBe(false);
    expect(fake.listeners.size).toBe(0);
  });

  it('the device going away resets the state, says so and awaits the pedal', () => {
    fake.listeners.get('hid://disconnected')?.(null);
    expect(ui.conn).toEqual({ key: 'conn.reconnecting' });
    expect(ui.pedalAwaited).toBe(true);
    expect(ui.editBuffer).toBeNull();
    expect(ui.globalSettings).toBeNull();
  });
});
