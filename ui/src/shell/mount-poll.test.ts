// The mount poll: a mount enters the storage state, a drive gone from outside leads back to the connect flow,
// and a connect or the FIRMWARE page's eject in progress (also one that began while the poll waited) owns the
// drive.

import { afterEach, beforeEach, expect, it, vi } from 'vitest';

interface Fake {
  status: unknown;
  pending: ((value: unknown) => void) | null;
  hold: boolean;
  seen: string[];
  // The firmware eject's mark: -1 while one runs, a new number after each.
  mark: number;
  // The pedal's path on HID, or null while it is not listed.
  pedal: string | null;
}

const fake = vi.hoisted((): Fake => ({ status: null, pending: null, hold: false, seen: [], mark: 0, pedal: null }));

vi.mock('../ipc', () => ({
  invoke: () =>
    fake.hold
      ? new Promise((resolve) => {
          fake.pending = resolve;
        })
      : Promise.resolve(fake.status),
}));
vi.mock('./event-log', () => ({ log: (line: string) => fake.seen.push(`log ${line}`) }));
vi.mock('./connection', () => ({
  connectFlow: (afterOutsideEject?: boolean) =>
    fake.seen.push(afterOutsideEject === true ? 'connect after outside eject' : 'connect'),
  chooseDevice: () => {
    fake.seen.push('look for the pedal');
    return Promise.resolve(fake.pedal);
  },
}));
vi.mock('./storage-state', async () => {
  const state = await import('../state');
  return {
    enterStorageState: (mount: string) => {
      state.setMountedDrive(mount);
      fake.seen.push(`enter ${mount}`);
    },
    leaveStorageState: () => {
      state.setMountedDrive(null);
      fake.seen.push('leave');
    },
    firmwareEjectMark: () => fake.mark,
  };
});

import { setConnectInProgress, setMountedDrive, setPedalAwaited, ui } from '../state';
import { startMountPoll } from './mount-poll';

const drive = { bsd: 'disk4', mount: '/Volumes/VORLANE' };

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['setInterval', 'clearInterval', 'setTimeout'] });
});

afterEach(() => {
  vi.useRealTimers();
});

it('follows the drive every 2 s, and leaves a mount alone while a connect runs', async () => {
  fake.status = null;
  startMountPoll();
  await vi.advanceTimersByTimeAsync(0);
  expect(fake.seen).toEqual([]);

  fake.status = drive;
  await vi.advanceTimersByTimeAsync(2000);
  expect(fake.seen).toEqual(['enter /Volumes/VORLANE']);
  expect(ui.mountedDrive).toBe('/Volumes/VORLANE');

  fake.status = null;
  await vi.advanceTimersByTimeAsync(2000);
  expect(fake.seen.slice(1)).toEqual(['log the drive was ejected from outside: connecting again', 'leave', 'connect after outside eject']);

  fake.seen = [];
  fake.status = drive;
  setConnectInProgress(true);
  await vi.advanceTimersByTimeAsync(2000);
  expect(fake.seen).toEqual([]);

  // A connect that begins while the poll's own question is pending wins as well.
  setConnectInProgress(false);
  fake.hold = true;
  await vi.advanceTimersByTimeAsync(2000);
  setConnectInProgress(true);
  fake.pending?.(drive);
  await vi.advanceTimersByTimeAsync(0);
  expect(fake.seen).toEqual([]);
  expect(ui.mountedDrive).toBeNull();
  setConnectInProgress(false);
});

it('takes the FIRMWARE page\'s eject for no eject from outside, also when it began while the poll waited', async () => {
  fake.seen = [];
  fake.hold = false;
  fake.status = drive;
  startMountPoll();
  await vi.advanceTimersByTimeAsync(0);
  expect(fake.seen).toEqual(['enter /Volumes/VORLANE']);

  // While the eject runs, the drive going away changes nothing.
  fake.seen = [];
  fake.mark = -1;
  fake.status = null;
  await vi.advanceTimersByTimeAsync(4000);
  expect(fake.seen).toEqual([]);

  // A question asked before the eject, answered after it: the drive is gone, but not from outside.
  fake.mark = 1;
  fake.hold = true;
  await vi.advanceTimersByTimeAsync(2000);
  fake.mark = 2;
  fake.pending?.(null);
  await vi.advanceTimersByTimeAsync(0);
  expect(fake.seen).toEqual([]);
  expect(ui.mountedDrive).toBe('/Volumes/VORLANE');
  fake.hold = false;
});

it('after a pedal that did not come back, connects once it is listed on HID again', async () => {
  fake.seen = [];
  fake.hold = false;
  fake.status = null;
  fake.mark = 0;
  setMountedDrive(null);
  startMountPoll();
  await vi.advanceTimersByTimeAsync(0);
  expect(fake.seen).toEqual([]);

  setPedalAwaited(true);
  await vi.advanceTimersByTimeAsync(2000);
  expect(fake.seen).toEqual(['look for the pedal']);

  fake.seen = [];
  fake.pedal = 'pedal';
  await vi.advanceTimersByTimeAsync(2000);
  expect(fake.seen).toEqual(['look for the pedal', 'log the pedal is back on USB: connecting', 'connect']);
  setPedalAwaited(false);
});
