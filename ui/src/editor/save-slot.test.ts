// Saving into a slot: the unsaved mark clears only for the slot the header shows.

import { beforeEach, expect, it, vi } from 'vitest';

const fake = vi.hoisted(() => ({ writes: [] as unknown[], written: [] as number[] }));

vi.mock('../ipc', () => ({
  invoke: (cmd: string, args: unknown) => {
    if (cmd !== 'preset_write') return Promise.reject(new Error('no record'));
    fake.writes.push(args);
    return Promise.resolve(null);
  },
}));
vi.mock('../shell', () => ({
  hooks: { slotWritten: { run: (slot: number) => fake.written.push(slot) } },
  log: () => undefined,
  reportFailure: () => undefined,
}));

import { isUnsaved, workingImage } from '../preset';
import { resetDeviceState, setCurrentSlot, setEditBuffer, setNameOverride, ui } from '../state';
import { saveIntoSlot } from './save-slot';

beforeEach(() => {
  fake.writes = [];
  fake.written = [];
  resetDeviceState();
  setEditBuffer(new Array<number>(256).fill(0), true);
  setCurrentSlot(7);
  setNameOverride('TYPED');
});

it.each([
  ['the slot the header shows', 7, false, /^overwrite:[0-9a-f]{8}$/],
  ['another slot (Save As)', 9, true, /^save_as:[0-9a-f]{8}$/],
])('saved into %s, the sound is unsaved afterwards: %s', async (_what, slot, unsaved, op) => {
  const image = workingImage(ui.editBuffer ?? [], ui.nameOverride);
  expect(await saveIntoSlot(slot)).toBe(true);
  // The op names the write for the History view and the status line's Undo.
  expect(fake.writes).toEqual([{ slot, vps: image, op: expect.stringMatching(op) as unknown }]);
  expect(fake.written).toEqual([slot]);
  expect(isUnsaved(ui.editBuffer ?? [], ui.nameOverride, ui.baseline)).toBe(unsaved);
});
