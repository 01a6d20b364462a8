// The parameter sender against a scripted core: what reaches the edit buffer and what the controls are told.

import { beforeEach, describe, expect, it, vi } from 'vitest';

const core = vi.hoisted(() => ({
  answers: [] as { resolve: () => void; reject: (e: Error) => void }[],
  sent: [] as unknown[],
  // What a read-back of id 17 finds on the pedal; null: the read fails too.
  held: null as number | null,
  // Each failure reported: whether it said the value was read back, and the edit buffer's byte by then.
  reports: [] as { readBack: boolean | undefined; shown: number | undefined }[],
}));

vi.mock('../ipc', () => ({
  invoke: (_cmd: string, args: { params: unknown }) =>
    new Promise<void>((resolve, reject) => {
      core.sent.push(args.params);
      core.answers.push({ resolve, reject });
    }),
}));
vi.mock('../shell', async () => {
  const { ui: state } = await import('../state');
  return {
    log: () => undefined,
    ensureKnown: () => Promise.resolve(true),
    needsReadBack: () => true,
    readBackParams: (ids: number[]) => Promise.resolve(core.held === null ? null : ids.map((id) => ({ id, value: core.held }))),
    reportFailure: (_text: string, context?: { readBack?: boolean }) => {
      core.reports.push({ readBack: context?.readBack, shown: state.editBuffer?.[17] });
    },
  };
});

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
    core.reports = [];
    core.held = null;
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

  // A lost answer does not tell whether the pedal took the value: what it holds is read back and shown, and only
  // then is the failure reported.
  it.each([
    { name: 'the pedal took it', held: 40, shown: 40, reverted: [], readBack: true },
    { name: 'the pedal kept its value', held: 30, shown: 30, reverted: [{ id: 17, value: 30 }], readBack: true },
    { name: 'the read-back failed too', held: null, shown: 30, reverted: [{ id: 17, value: 30 }], readBack: false },
  ])('after a failed send, shows what the pedal holds: $name', async ({ held, shown, reverted, readBack }) => {
    core.held = held;
    const seen: unknown[] = [];
    const off = senderEvents.on('reverted', (p) => seen.push(p));
    edit(40);
    expect(ui.editBuffer?.[17]).toBe(40);
    await answer(false);
    await vi.waitFor(() => {
      expect(core.reports).toHaveLength(1);
    });
    expect(seen).toEqual(reverted);
    expect(ui.editBuffer?.[17]).toBe(shown);
    expect(core.reports).toEqual([{ readBack, shown }]);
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
