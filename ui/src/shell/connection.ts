// The connection to the pedal: choosing the device, the connect flow (with the eject path from storage mode),
// the events while connected, Disconnect, the device going away, and the switch into storage mode.

import { errorText } from '../error-text';
import { Runs, Scope } from '../common/scope';
import { invoke, listen } from '../ipc';
import {
  applyStatus,
  batch,
  notePresetChange,
  resetDeviceState,
  setBankAssign,
  setConn,
  setConnectInProgress,
  setCurrentSlot,
  setDeviceInfo,
  setDevicePath,
  setEditBuffer,
  setGlobalSettings,
  setLoadedLibraryFile,
  setPedalAwaited,
  setSlotImage,
  setStateUnknown,
  resumeWork,
  ui,
  type WorkLeft,
  workLeft,
} from '../state';
import { t } from '../strings';
import { busyWhenSaid, hideBusy, showBusy } from './busy';
import { closeConfirm } from './confirm';
import { hideDiagnosis, showDiagnosis } from './diagnosis-view';
import { log } from './event-log';
import { flashHeader } from './header-flash';
import { choosePedalPath, parseHidDevices } from './hid-devices';
import { hooks } from './hooks';
import {
  firmwareVersion,
  frameState,
  parseBankAssign,
  parseDeviceInfo,
  parseDeviceStatus,
  parseImage,
  parseMscStatus,
  parseParamValues,
  parsePresetChange,
  unknownType,
} from './records';
import { required } from '../common/record';
import { type Image, parsePresetRead } from '../preset';
import { storeLastFirmware } from './settings';
import { decodeStatus, slotFromStatus } from '../common/status-bits';
import { reportFailure, showStatus } from './status-line';
import { type PedalSeen, pedalReturn } from './pedal-return';
import { leaveStorageState, enterStorageState } from './storage-state';
import {
  countTelemFrame,
  countVizFrame,
  resetFrameCounts,
  startWatchdog,
  stopWatchdog,
  subscribe,
} from './streams';

const DEVICE_INFO_TRIES = 6;
const SYNC_RETRIES = 5;
const SYNC_RETRY_MS = 400;
const HID_WAIT_TRIES = 20;
const HID_WAIT_MS = 400;
const MOUNT_WAIT_TRIES = 30;
const MOUNT_WAIT_MS = 400;
const SAMPLE_RESYNC_MS = 600;
const PRESET_CHANGE_QUIET_MS = 1000;
const GLOBAL_IDS = [256, 257];

const CAUSES = ['operation on the pedal', 'MIDI', 'HID recall', 'audition or its revert'];

// The connection's flows live as long as the page. One session per Connect: its flow, the pedal's event
// listeners and its timers. Disconnect and a closed device end it first, so the flow stops at its next step
// instead of writing over the state they left, and the core's own notices of the ending (it sends
// "hid://disconnected" before `disconnect` answers) reach no one.
const flows = new Scope();
const sessions = new Runs(flows);
let session: Scope = flows;
let switchingToStorage = false;
// The pedal this page has open (for telling it again when it comes back), and what it left when it went away.
let openPedal: PedalSeen = { path: null, serial: null };
let left: { pedal: PedalSeen; work: WorkLeft } | null = null;

function endSession(): void {
  sessions.stop();
}

// Lists the HID devices and takes the pedal's path (none when no device matches); a failed listing is logged and
// leaves the path as it was.
export async function chooseDevice(): Promise<string | null> {
  try {
    const devices = required(parseHidDevices(await invoke('list_hid_devices')));
    const path = choosePedalPath(devices);
    setDevicePath(path);
    openPedal = { path, serial: devices.find((d) => d.path === path)?.serial_number ?? null };
  } catch (e) {
    log(`device list failed: ${errorText(e)}`);
  }
  return ui.devicePath;
}

// A slot's image as the pedal stores it (what the unsaved mark compares with); null when the read failed (logged).
export async function readStoredImage(slot: number, reason: string): Promise<Image | null> {
  try {
    return required(parsePresetRead(await invoke('preset_read', { slot }))).vps;
  } catch (e) {
    log(`preset_read ${slot} failed [${reason}]: ${errorText(e)}`);
    return null;
  }
}

// Reads the edit buffer again. With `resetBaseline` the current slot's stored image is read too, the typed
// name, the staging and the history go. Gives the failure's text, or null when the buffer was read.
export async function resync(resetBaseline: boolean, reason: string): Promise<string | null> {
  // A sync that outlives its session (the pedal went away meanwhile) must not bring back a buffer the reset
  // cleared.
  const current = session;
  try {
    const image = required(parseImage(await invoke('edit_buffer_read')));
    const slot = ui.currentSlot;
    const stored = resetBaseline && slot !== null ? await readStoredImage(slot, reason) : null;
    if (!current.live) {
      log(`edit buffer read [${reason}] dropped: the link ended meanwhile`);
      return 'the link ended during the sync';
    }
    batch(() => {
      if (slot !== null && stored !== null) setSlotImage(slot, stored);
      setEditBuffer(image, resetBaseline);
      // Everything the mark depends on was read afresh: whatever a failed write left unknown is known again.
      if (resetBaseline && (slot === null || stored !== null)) setStateUnknown(false);
    });
    hooks.editBufferSynced.run(resetBaseline);
    hooks.renderEditor.run();
    return null;
  } catch (e) {
    const text = errorText(e);
    log(`edit_buffer_read failed [${reason}]: ${text}`);
    return text;
  }
}

// Everything learnt from the pedal goes, and the editor and header show it. `closed`: the pedal went away.
export function resetAll(closed: boolean): void {
  resetDeviceState();
  closeConfirm();
  hooks.deviceReset.run(closed);
  hooks.renderEditor.run();
}

function applyStatusByte(state: number): void {
  const change = applyStatus(decodeStatus(state));
  if (!change.footswitch && !change.bypassed && !change.sampleEditing) return;
  hooks.statusChanged.run(change);
  if (!change.sampleEditing) return;
  const on = ui.sampleEditing;
  hooks.sampleEditing.run(on);
  if (on) return;
  // The pedal normally announces the return itself with a preset change; resync only when it stayed quiet.
  session.timeout(() => {
    if (ui.editBuffer !== null && !ui.sampleEditing && performance.now() - ui.lastPresetChangeAt >= PRESET_CHANGE_QUIET_MS) {
      void resync(true, 'sample editing ended');
    }
  }, SAMPLE_RESYNC_MS);
}

// True when the status was read (older firmware has none: the scope frames carry it there).
export async function readStatusNow(): Promise<boolean> {
  try {
    const status = required(parseDeviceStatus(await invoke('status_read')));
    applyStatusByte(status.state);
    const slot = slotFromStatus(status.slot);
    if (slot !== null) setCurrentSlot(slot);
    return true;
  } catch (e) {
    log(`status_read failed (older firmware has none; the scope frames carry the status): ${errorText(e)}`);
    return false;
  }
}

// `say`: the busy text of a connect after an eject, which counts the slow answers; null for a plain connect.
async function readDeviceInfo(say: ((text: string) => void) | null, live: () => boolean): Promise<number> {
  for (let attempt = 1; attempt <= DEVICE_INFO_TRIES; attempt++) {
    if (say && attempt > 1) say(t('busy.device_slow', { n: attempt - 1 }));
    try {
      const info = required(parseDeviceInfo(await invoke('device_info')));
      if (!live()) return attempt;
      setDeviceInfo(info);
      storeLastFirmware(firmwareVersion(info));
      if (info.capture_anomalies > 0 || info.axi_canary_trips > 0) {
        log(`WARNING  device self-check counters non-zero: capture=${info.capture_anomalies} canary=${info.axi_canary_trips}`);
      }
      return attempt;
    } catch (e) {
      log(`device_info failed (attempt ${attempt}/${DEVICE_INFO_TRIES}): ${errorText(e)}`);
      if (!live()) return attempt;
    }
  }
  return DEVICE_INFO_TRIES;
}

async function readBankTable(): Promise<void> {
  try {
    const table = required(parseBankAssign(await invoke('bank_assign_read')));
    setBankAssign(table);
    hooks.bankTable.run(table, 'read');
  } catch (e) {
    setBankAssign(null);
    log(`bank_assign_read failed (older firmware may not support it): ${errorText(e)}`);
  }
}

async function readGlobalSettings(): Promise<void> {
  try {
    const values = required(parseParamValues(await invoke('param_get', { ids: GLOBAL_IDS })));
    setGlobalSettings(new Map(values.map((p) => [p.id, p.value])));
  } catch (e) {
    setGlobalSettings(null);
    log(`param_get of the global settings failed (older firmware may not support it): ${errorText(e)}`);
  }
}

function onPresetChange(payload: unknown): void {
  const parsed = parsePresetChange(payload);
  if (!parsed.ok) {
    log(`preset change ignored: ${parsed.reason}`);
    return;
  }
  const change = parsed.value;
  log(`PRESET_CHANGE slot=${change.slot} cause=${change.cause} (${CAUSES[change.cause] ?? 'unknown cause'})`);
  notePresetChange(performance.now());
  hooks.presetChanged.run(change);
  batch(() => {
    setCurrentSlot(change.slot);
    setLoadedLibraryFile(null);
  });
  closeConfirm();
  flashHeader();
  void resync(true, 'preset change');
}

// The pedal went away without a Disconnect: unless the storage switch asked for it (its own text stays), it is
// looked for every 2 s (the mount poll) and connected again once it is back.
function onDeviceClosed(): void {
  endSession();
  log('device closed');
  if (!switchingToStorage) {
    const work = workLeft();
    left = work === null ? null : { pedal: openPedal, work };
    batch(() => {
      setConn({ key: 'conn.reconnecting' });
      setPedalAwaited(true);
    });
  }
  stopWatchdog();
  resetAll(true);
}

function registerListeners(run: Scope): void {
  for (const unlisten of [
    listen('hid://notify-param', (payload) => {
      const parsed = parseParamValues(payload);
      if (parsed.ok) hooks.notifyParam.run(parsed.value);
      else log(`parameter change ignored: ${parsed.reason}`);
    }),
    listen('hid://preset-change', onPresetChange),
    listen('hid://viz-frame', (payload) => {
      countVizFrame(payload);
      hooks.vizFrame.run(payload);
      const state = frameState(payload);
      if (state !== null) applyStatusByte(state);
    }),
    listen('hid://telem-frame', (payload) => {
      countTelemFrame();
      hooks.telemFrame.run(payload);
    }),
    listen('hid://bank-assign', (payload) => {
      const parsed = parseBankAssign(payload);
      if (!parsed.ok) {
        log(`bank table ignored: ${parsed.reason}`);
        return;
      }
      setBankAssign(parsed.value);
      hooks.bankTable.run(parsed.value, 'notify');
    }),
    listen('hid://unknown', (payload) => {
      const type = unknownType(payload);
      log(`UNKNOWN TYPE  0x${type === null ? '??' : type.toString(16).toUpperCase().padStart(2, '0')}`);
    }),
    listen('hid://error', (payload) => {
      log(`ERROR  ${typeof payload === 'string' ? payload : JSON.stringify(payload)}`);
    }),
    listen('hid://disconnected', onDeviceClosed),
  ]) {
    run.add(unlisten);
  }
}

// Waits for the pedal to come back on HID after its drive was ejected; true when its path was found.
async function waitForPedal(run: Scope): Promise<boolean> {
  for (let i = 0; i < HID_WAIT_TRIES; i++) {
    await run.wait(HID_WAIT_MS);
    if (!run.live) return false;
    if ((await chooseDevice()) !== null) return true;
  }
  return false;
}

// Connect (also after an eject): ignored while one runs. A drive ejected from outside restarts the pedal as our own
// eject does, so that connect waits for it on HID the same way.
export async function connectFlow(afterOutsideEject = false): Promise<void> {
  if (ui.connectInProgress) return;
  setConnectInProgress(true);
  const run = sessions.start();
  session = run;
  const live = (): boolean => run.live;
  const started = performance.now();
  hideDiagnosis();
  const busy = busyWhenSaid();
  const { say } = busy;
  let fromEject = false;
  let connected = false;
  let ejectMs = 0;
  let enumerationMs = 0;
  try {
    const ejected = await invoke('msc_eject');
    if (typeof ejected === 'string' || afterOutsideEject) {
      ejectMs = performance.now() - started;
      leaveStorageState();
      fromEject = true;
      say(t('busy.eject_wait'));
      setConn({ key: 'conn.storage_eject_wait' });
      setDevicePath(null);
      const found = await waitForPedal(run);
      enumerationMs = performance.now() - started - ejectMs;
      if (!live()) return;
      if (!found) {
        batch(() => {
          setConn({ key: 'conn.hid_missing' });
          setPedalAwaited(true);
        });
        reportFailure(t('conn.hid_missing'));
        void showDiagnosis(live);
        return;
      }
      say(t('busy.connecting'));
    }

    await invoke('disconnect').catch(() => undefined);
    await chooseDevice();
    if (!live()) return;
    await invoke('connect', { path: ui.devicePath });
    if (!live()) return;
    connected = true;
    setConn({ key: 'conn.connected' });
    resetFrameCounts();
    registerListeners(run);

    setDeviceInfo(null);
    const infoAttempts = await readDeviceInfo(fromEject ? say : null, live);
    if (!live()) return;
    await readStatusNow();
    if (!live()) return;

    const syncStarted = performance.now();
    let failure = await initialSync(live);
    for (let retry = 1; retry <= SYNC_RETRIES && ui.editBuffer === null && live(); retry++) {
      await run.wait(SYNC_RETRY_MS);
      if (!live()) return;
      if (fromEject) say(t('busy.device_slow', { n: infoAttempts - (ui.deviceInfo ? 1 : 0) + retry }));
      failure = await resync(true, `initial sync, retry ${retry}`);
    }
    if (!live()) return;
    // Without an edit buffer nothing can be edited: say so, instead of "connected" over an offline editor.
    if (ui.editBuffer === null) throw new Error(failure ?? 'the edit buffer could not be read');
    const now = performance.now();
    log(
      `connect timing: total ${Math.round(now - started)} ms (eject ${Math.round(ejectMs)} ms, ` +
        `re-enumeration ${Math.round(enumerationMs)} ms), sync ${Math.round(now - syncStarted)} ms, ` +
        `device_info attempts ${infoAttempts}`,
    );

    await readBankTable();
    if (!live()) return;
    await readGlobalSettings();
    if (!live()) return;
    await subscribe('scope', true);
    await subscribe('telemetry', true);
    if (!live()) return;
    startWatchdog();
    setPedalAwaited(false);
    hooks.readSlotNames.run();
  } catch (e) {
    if (!live()) return;
    const text = errorText(e);
    // The failure and what to do are on screen now; Connect is the way on.
    setPedalAwaited(false);
    if (connected) await tearDown();
    setConn({ key: 'conn.connect_failed', args: { err: text } });
    reportFailure(`connect failed: ${text}`);
    // No pedal found, or it may not be opened: say why, where the player looks.
    if (!connected) void showDiagnosis(live);
  } finally {
    setConnectInProgress(false);
    busy.end();
  }
}

const DROPPED_WHY = { 'other pedal': 'conn.work_dropped.other', 'sound changed': 'conn.work_dropped.changed' } as const;

// The first read of the edit buffer. After the pedal went away by itself, the same pedal with the same sound
// resumes the work left (history, A/B, staging and typed name stay; the stored image is read again); anything else
// starts afresh and the status line says what was dropped and why.
async function initialSync(live: () => boolean): Promise<string | null> {
  const away = left;
  left = null;
  if (away === null) return resync(true, 'initial sync');
  const failure = await resync(false, 'initial sync');
  if (failure !== null || ui.editBuffer === null || !live()) return failure;
  const back = pedalReturn(away.pedal, away.work.editBuffer, openPedal, ui.editBuffer);
  if (back.keep) {
    resumeWork(away.work);
    const slot = ui.currentSlot;
    const stored = slot === null ? null : await readStoredImage(slot, 'the pedal is back');
    if (slot !== null && stored !== null && live()) setSlotImage(slot, stored);
    log('the same pedal is back with the same sound: the edit history stays');
    hooks.renderEditor.run();
    return null;
  }
  log(`the pedal is back, but ${back.why === 'other pedal' ? 'it is another pedal' : 'its sound changed'}: starting afresh`);
  showStatus(t(DROPPED_WHY[back.why]), 'error');
  return resync(true, 'initial sync');
}

// A link that connected but could not be used is closed again, so Connect starts afresh.
async function tearDown(): Promise<void> {
  endSession();
  stopWatchdog();
  await invoke('disconnect').catch(() => undefined);
  resetAll(false);
}

export async function disconnectFlow(): Promise<void> {
  endSession();
  left = null;
  stopWatchdog();
  await subscribe('scope', false, false);
  await subscribe('telemetry', false, false);
  try {
    await invoke('disconnect');
  } catch (e) {
    reportFailure(`disconnect failed: ${errorText(e)}`);
  }
  batch(() => {
    setConn({ key: 'conn.disconnected' });
    setPedalAwaited(false);
  });
  resetAll(false);
}

// "Done — eject & connect" and the EDIT page's "Eject & connect".
export async function ejectAndConnect(): Promise<void> {
  const busy = showBusy(t('busy.eject'));
  try {
    await connectFlow();
  } finally {
    hideBusy(busy);
  }
}

// The two "Enter storage mode" buttons.
export async function enterStorageMode(): Promise<void> {
  if (ui.editBuffer === null || switchingToStorage) return;
  switchingToStorage = true;
  const busy = showBusy(t('busy.storage_switch'));
  try {
    try {
      await invoke('mode_switch_to_storage');
    } catch (e) {
      reportFailure(`mode switch failed: ${errorText(e)}`);
      return;
    }
    setConn({ key: 'conn.storage_switching' });
    for (let i = 0; i < MOUNT_WAIT_TRIES; i++) {
      await flows.wait(MOUNT_WAIT_MS);
      if (ui.mountedDrive !== null) return;
      const status = await invoke('msc_status').then((v) => parseMscStatus(v), () => null);
      if (status?.ok && status.value !== null) {
        enterStorageState(status.value.mount);
        return;
      }
    }
    setConn({ key: 'conn.storage_mount_missing' });
    reportFailure(t('conn.storage_mount_missing'));
  } finally {
    switchingToStorage = false;
    hideBusy(busy);
  }
}
