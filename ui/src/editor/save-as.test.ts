// Save As: saved into another slot, the pedal plays that slot on the same footswitch and stays bypassed when it
// was; the recall's resync keeps the history once, and only for that slot.

import { beforeEach, expect, it, vi } from 'vitest';

const fake = vi.hoisted(() => ({ calls: [] as [string, unknown][], refuse: '' }));

vi.mock('../ipc', () => ({
  invoke: (cmd: string, args: unknown) => {
    fake.calls.push([cmd, args]);
    if (cmd === fake.refuse) return Promise.reject(new Error('device returned Busy'));
    return Promise.resolve(null);
  },
}));
vi.mock('../shell', () => ({
  hooks: { slotWritten: { run: () => undefined } },
  log: () => undefined,
  readStoredImage: () => Promise.resolve(null),
  ensureKnown: () => Promise.resolve(true),
  needsReadBack: () => false,
  readBackSlot: () => Promise.resolve(false),
  reportFailure: () => undefined,
}));

import { applyStatus, resetDeviceState, setCurrentSlot, setEditBuffer, setLoadedLibraryFile } from '../state';
import { keepsWork, saveAs } from './save-as';

beforeEach(() => {
  fake.calls = [];
  fake.refuse = '';
  resetDeviceState();
  setEditBuffer(new Array<number>(256).fill(0), true);
  setCurrentSlot(7);
  keepsWork(null);
});

const commands = (): string[] => fake.calls.map(([cmd]) => cmd).filter((cmd) => cmd !== 'preset_meta_read');

it.each([
  ['engaged on R', { footswitch: 'R', bypassed: false }, 9, null, ['preset_write', 'preset_recall'], 2],
  ['bypassed on L', { footswitch: 'L', bypassed: true }, 9, null, ['preset_write', 'preset_recall', 'engage_ctrl'], 0],
  ['no status known (C)', null, 9, null, ['preset_write', 'preset_recall'], 1],
  ['into the slot shown: no recall', { footswitch: 'C', bypassed: false }, 7, null, ['preset_write'], null],
  ['a library sound into the slot shown', { footswitch: 'C', bypassed: false }, 7, 'A.vps', ['preset_write', 'preset_recall'], 1],
] as const)('%s', async (_what, status, slot, libFile, sent, footswitch) => {
  if (status !== null) applyStatus({ ...status, sampleEditing: false });
  setLoadedLibraryFile(libFile);
  expect(await saveAs(slot)).toBe(true);
  expect(commands()).toEqual(sent);
  const recall = fake.calls.find(([cmd]) => cmd === 'preset_recall');
  expect(recall?.[1] ?? null).toEqual(footswitch === null ? null : { slot, footswitch });
  if ((sent as readonly string[]).includes('engage_ctrl')) expect(fake.calls.at(-1)).toEqual(['engage_ctrl', { engage: false }]);
  expect(keepsWork(slot)).toBe(footswitch !== null);
});

it('keeps the work once, for the recalled slot only, and not when the recall failed or came too late', async () => {
  await saveAs(9);
  expect(keepsWork(8)).toBe(false);
  expect(keepsWork(9)).toBe(false);
  await saveAs(10);
  expect(keepsWork(10, performance.now() + 5000)).toBe(false);
  fake.refuse = 'preset_recall';
  await saveAs(11);
  expect(keepsWork(11)).toBe(false);
  fake.refuse = 'preset_write';
  expect(await saveAs(12)).toBe(false);
  expect(commands().at(-1)).toBe('preset_write');
});
