// The mount poll: a mount enters the storage state, a drive gone from outside leads back to the connect flow,
// and a connect in progress (also one that began while the poll waited) owns the drive.

import { afterEach, beforeEach, expect, it, vi } from 'vitest';

interface Fake {
  status: unknown;
  pending: ((value: unknown) => void) | null;
  hold: boolean;
  seen: string[];
}

const fake = vi.hoisted((): Fake => ({ status: null, pending: null, hold: false, seen: [] }));

vi.mock('../ipc', () => ({
  invoke: () =>
    fake.hold
      ? new Promise((resolve) => {
          fake.pending = resolve;
        })
      : Promise.resolve(fake.status),
}));
vi.mock('./event-log', () => ({ log: (line: string) => fake.seen.push(`log ${line}`) }));
vi.mock('./connection', () => ({ connectFlow: (afterOutsideEject?: boolean) => fake.seen.push(afterOutsideEject === true ? 'connect after outside eject' : 'connect') }));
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
  };
});

import { setConnectInProgress, ui } from '../state';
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
