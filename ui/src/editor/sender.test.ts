// The parameter sender against a scripted core: what reaches the edit buffer and what the controls are told.

import { beforeEach, describe, expect, it, vi } from 'vitest';

const core = vi.hoisted(() => ({ answers: [] as { resolve: () => void; reject: (e: Error) => void }[], sent: [] as unknown[] }));

vi.mock('../ipc', () => ({
  invoke: (_cmd: string, args: { params: unknown }) =>
    new Promise<void>((resolve, reject) => {
      core.sent.push(args.params);
      core.answers.push({ resolve, reject });
    }),
}));
vi.mock('../shell', () => ({ log: () => undefined, reportFailure: () => undefined }));

import { resetDeviceState, setEditBuffer, setEditBytes, ui } from '../state';
import { resetSender, sendParam, senderEvents, senderIdle } from './sender';

// As a control does: the edit buffer takes the value, then it is sent.
function edit(value: number): void {
  setEditBytes([[17, value]]);
  sendParam({ id: 17, value }, 30);
}

const answer = async (ok: boolean): Promise<void> => {
  const next = core.answers.shift();
  if (ok) next?.resolve();
  else next?.reject(new Error('device returned Busy'));
  await vi.waitFor(() => undefined);
  await Promise.resolve();
};

describe('the parameter sender', () => {
  beforeEach(() => {
    resetDeviceState();
    resetSender();
    core.answers = [];
    core.sent = [];
    setEditBuffer(Array<number>(256).fill(30), true);
  });

  it('tells the controls the value the edit buffer settles on once the pedal took it', async () => {
    const stored: unknown[] = [];
    const reverted: unknown[] = [];
    const offs = [senderEvents.on('stored', (pairs) => stored.push(...pairs)), senderEvents.on('reverted', (p) => reverted.push(p))];
    edit(40);
    edit(45);
    edit(50);
    await answer(true);
    expect(stored).toEqual([]);
    await answer(true);
    expect(core.sent).toEqual([[{ id: 17, value: 40 }], [{ id: 17, value: 50 }]]);
    expect(stored).toEqual([{ id: 17, value: 50 }]);
    expect(ui.editBuffer?.[17]).toBe(50);
    expect(reverted).toEqual([]);
    for (const off of offs) off();
  });

  it('puts back what the pedal holds when the send failed', async () => {
    const reverted: unknown[] = [];
    const off = senderEvents.on('reverted', (p) => reverted.push(p));
    edit(40);
    expect(ui.editBuffer?.[17]).toBe(40);
    await answer(false);
    expect(reverted).toEqual([{ id: 17, value: 30 }]);
    expect(ui.editBuffer?.[17]).toBe(30);
    off();
  });

  it('says it is idle only once the parked values went too, whether the sends took or failed', async () => {
    let idle = 0;
    const off = senderEvents.on('idle', () => idle++);
    expect(senderIdle()).toBe(true);
    edit(40);
    edit(50);
    expect(senderIdle()).toBe(false);
    await answer(false);
    expect(idle).toBe(0);
    expect(senderIdle()).toBe(false);
    await answer(true);
    expect(idle).toBe(1);
    expect(senderIdle()).toBe(true);
    off();
  });
});
