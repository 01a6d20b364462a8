// The stream watchdog: a subscribed stream without frames for 10 s is subscribed again with the same arguments.

import { afterEach, beforeEach, expect, it, vi } from 'vitest';

const fake = vi.hoisted(() => ({ calls: [] as unknown[], log: [] as string[], rateDiv: '4' }));

vi.mock('../ipc', () => ({
  invoke: (cmd: string, args: unknown) => {
    fake.calls.push({ cmd, args });
    return Promise.resolve(null);
  },
}));
vi.mock('../dom', () => ({ byId: () => ({ value: fake.rateDiv }) }));
// The element types named in lookups; the lookups themselves are the fake above.
vi.stubGlobal('HTMLInputElement', Object);
vi.mock('./event-log', () => ({ log: (line: string) => fake.log.push(line) }));

import { noteFrame, ui } from '../state';
import { startWatchdog, stopWatchdog, subscribe } from './streams';

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['setInterval', 'clearInterval', 'setTimeout', 'performance'] });
  fake.calls = [];
  fake.log = [];
});

afterEach(() => {
  stopWatchdog();
  vi.useRealTimers();
});

const scopeOn = { cmd: 'stream_subscribe', args: { streamId: 0, enable: true, rateDiv: 4 } };
const telemetryOn = { cmd: 'stream_subscribe', args: { streamId: 2, enable: true, rateDiv: 0 } };

it('subscribes a stalled stream again, and leaves one with frames alone', async () => {
  await subscribe('scope', true);
  await subscribe('telemetry', true);
  expect(fake.calls).toEqual([scopeOn, telemetryOn]);
  startWatchdog();
  for (let s = 0; s < 10; s++) {
    await vi.advanceTimersByTimeAsync(1000);
    noteFrame('telemetry', performance.now());
  }
  expect(fake.calls).toHaveLength(2);
  await vi.advanceTimersByTimeAsync(1000);
  expect(fake.calls).toEqual([scopeOn, telemetryOn, scopeOn]);
  expect(fake.log).toEqual(['stream 0 (scope) stalled: no frame for 10 s, subscribing again']);
  // Its timer starts again: the next try is 10 s later, not every second.
  await vi.advanceTimersByTimeAsync(5000);
  expect(fake.calls).toHaveLength(3);
});

it('stops with the watchdog, which marks both streams unsubscribed', async () => {
  await subscribe('scope', true);
  startWatchdog();
  stopWatchdog();
  expect(ui.streams.scope.subscribed).toBe(false);
  await vi.advanceTimersByTimeAsync(30_000);
  expect(fake.calls).toEqual([scopeOn]);
});
