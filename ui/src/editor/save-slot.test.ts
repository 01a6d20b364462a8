// Saving into a slot: the unsaved mark clears only for the slot the header shows, and only when the pedal
// stored what was sent (its image is read back; the image sent stands in when that read fails).

import { beforeEach, expect, it, vi } from 'vitest';

const fake = vi.hoisted(() => ({ writes: [] as unknown[], written: [] as number[], stored: null as number[] | null }));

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
  readStoredImage: () => Promise.resolve(fake.stored),
  ensureKnown: () => Promise.resolve(true),
  reportFailure: () => undefined,
}));

import { workingImage } from '../preset';
import { resetDeviceState, setCurrentSlot, setEditBuffer, setNameOverride, ui } from '../state';
import { saveIntoSlot } from './save-slot';

beforeEach(() => {
  fake.writes = [];
  fake.written = [];
  fake.stored = null;
  resetDeviceState();
  setEditBuffer(new Array<number>(256).fill(0), true);
  setCurrentSlot(7);
  setNameOverride('TYPED');
});

it.each([
  ['the slot the header shows', 7, 'read back', false, /^overwrite:[0-9a-f]{8}$/],
  ['the slot the header shows', 7, 'read failed', false, /^overwrite:[0-9a-f]{8}$/],
  ['the slot the header shows', 7, 'stored otherwise', true, /^overwrite:[0-9a-f]{8}$/],
  ['another slot (Save As)', 9, 'read back', true, /^save_as:[0-9a-f]{8}$/],
])('saved into %s (%s), the sound is unsaved afterwards: %s', async (_what, slot, read, unsaved, op) => {
  const image = workingImage(ui.editBuffer ?? [], ui.nameOverride);
  if (read === 'read back') fake.stored = [...image];
  if (read === 'stored otherwise') fake.stored = image.map((b, i) => (i === 3 ? b + 1 : b));
  expect(await saveIntoSlot(slot)).toBe(true);
  // The op names the write for the History view and the status line's Undo.
  expect(fake.writes).toEqual([{ slot, vps: image, op: expect.stringMatching(op) as unknown }]);
  expect(fake.written).toEqual([slot]);
  expect(ui.unsaved).toBe(unsaved);
});
