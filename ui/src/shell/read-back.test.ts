// The state after a failed write whose read-back failed too: the next write reads the pedal first, and only
// a read that succeeds makes the state known again.

import { beforeEach, expect, it, vi } from 'vitest';

const fake = vi.hoisted(() => ({ buffer: true, slot: true, reads: [] as string[] }));

vi.mock('./connection', async () => {
  const state = await import('../state');
  return {
    resync: () => {
      fake.reads.push('edit buffer');
      return Promise.resolve(fake.buffer ? null : 'no response');
    },
    readStoredImage: (slot: number) => {
      fake.reads.push(`slot ${slot}`);
      return Promise.resolve(fake.slot ? state.ui.editBuffer : null);
    },
    readStatusNow: () => {
      fake.reads.push('status');
      return Promise.resolve(false);
    },
  };
});
vi.mock('../ipc', () => ({ invoke: () => Promise.reject(new Error('no response')) }));
vi.mock('./event-log', () => ({ log: () => undefined }));

import { resetDeviceState, setCurrentSlot, setEditBuffer, setStateUnknown, ui } from '../state';
import { ensureKnown, readBackParams } from './read-back';

beforeEach(() => {
  resetDeviceState();
  setEditBuffer(new Array<number>(256).fill(3), true);
  setCurrentSlot(4);
  fake.reads = [];
  fake.buffer = true;
  fake.slot = true;
});

it('a read-back that fails leaves the state unknown, and the mark shows', async () => {
  expect(ui.unsaved).toBe(false);
  expect(await readBackParams([17])).toBeNull();
  expect(ui.stateUnknown).toBe(true);
  expect(ui.unsaved).toBe(true);
});

it.each([
  { name: 'both read', buffer: true, slot: true, known: true },
  { name: 'the edit buffer not', buffer: false, slot: true, known: false },
  { name: 'the slot not', buffer: true, slot: false, known: false },
])('the next write reads the pedal first: $name', async ({ buffer, slot, known }) => {
  setStateUnknown(true);
  fake.buffer = buffer;
  fake.slot = slot;
  expect(await ensureKnown()).toBe(known);
  // Older firmware has no status_read: its failure does not keep the state unknown.
  expect(fake.reads).toEqual(['edit buffer', 'slot 4', 'status']);
  expect(ui.stateUnknown).toBe(!known);
});

it('reads nothing while the state is known', async () => {
  expect(await ensureKnown()).toBe(true);
  expect(fake.reads).toEqual([]);
});
