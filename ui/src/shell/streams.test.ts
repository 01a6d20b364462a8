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
import { pauseStreams, startWatchdog, stopWatchdog, subscribe } from './streams';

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

const scopeOff = { cmd: 'stream_subscribe', args: { streamId: 0, enable: false, rateDiv: 0 } };
const telemetryOff = { cmd: 'stream_subscribe', args: { streamId: 2, enable: false, rateDiv: 0 } };

it('holds both streams off during a pause, and the watchdog leaves them alone until it ends', async () => {
  await subscribe('scope', true);
  await subscribe('telemetry', true);
  startWatchdog();
  fake.calls = [];
  const release = await pauseStreams();
  expect(fake.calls).toEqual([scopeOff, telemetryOff]);
  // Switched on from elsewhere meanwhile (the drawer's button): still no resubscription for a stall.
  await subscribe('scope', true);
  await vi.advanceTimersByTimeAsync(30_000);
  expect(fake.calls).toEqual([scopeOff, telemetryOff, scopeOn]);
  await release();
  await release();
  expect(fake.calls).toEqual([scopeOff, telemetryOff, scopeOn, scopeOn, telemetryOn]);
  expect([ui.streams.scope.subscribed, ui.streams.telemetry.subscribed]).toEqual([true, true]);
  // Watched again after the pause.
  await vi.advanceTimersByTimeAsync(11_000);
  expect(fake.log).toHaveLength(2);
});

it('switches back on only what was on, and nothing once the link closed during the pause', async () => {
  await subscribe('telemetry', true);
  startWatchdog();
  fake.calls = [];
  const first = await pauseStreams();
  const second = await pauseStreams();
  await first();
  expect(fake.calls).toEqual([telemetryOff]);
  await second();
  expect(fake.calls).toEqual([telemetryOff, telemetryOn]);

  const third = await pauseStreams();
  stopWatchdog();
  await third();
  expect(fake.calls).toEqual([telemetryOff, telemetryOn, telemetryOff]);
});
