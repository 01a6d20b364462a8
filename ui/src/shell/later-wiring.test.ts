// Wiring after the first paint: nothing runs during the start-up itself; afterwards the parts run once, in
// order, after the painted frame or earlier when a hook, a page switch or the user's input needs them.

import { beforeEach, expect, it, vi } from 'vitest';

type Later = typeof import('./later-wiring');

interface FakeWindow {
  frame: (() => void) | null;
  timer: (() => void) | null;
  inputs: Map<string, () => void>;
}

function fakeWindow(): FakeWindow & Parameters<Later['startLaterWiring']>[0] {
  const win: FakeWindow = { frame: null, timer: null, inputs: new Map() };
  return Object.assign(win, {
    requestAnimationFrame: (cb: FrameRequestCallback) => {
      win.frame = () => {
        cb(0);
      };
      return 1;
    },
    setTimeout: (cb: () => void) => {
      win.timer = cb;
      return 1;
    },
    addEventListener: (type: string, listener: () => void) => {
      win.inputs.set(type, listener);
    },
  }) as never;
}

let later: Later;
let seen: string[];

beforeEach(async () => {
  vi.resetModules();
  later = await import('./later-wiring');
  seen = [];
});

it('wires nothing during the start-up and everything once, in order, after the painted frame', () => {
  const win = fakeWindow();
  later.wireLater(() => seen.push('banks'));
  later.wireLater(() => seen.push('library'));
  later.wireWaiting();
  expect(seen).toEqual([]);

  later.startLaterWiring(win);
  expect(seen).toEqual([]);
  win.frame?.();
  expect(seen).toEqual([]);
  win.timer?.();
  expect(seen).toEqual(['banks', 'library']);
  later.wireWaiting();
  expect(seen).toEqual(['banks', 'library']);
});

it.each(['keydown', 'pointerdown', 'dragenter', 'drop'])('wires before the page hears a %s', (input) => {
  const win = fakeWindow();
  later.wireLater(() => seen.push('library'));
  later.startLaterWiring(win);
  win.inputs.get(input)?.();
  expect(seen).toEqual(['library']);
  win.timer?.();
  expect(seen).toEqual(['library']);
});

it('a part that needs the waiting parts itself neither runs twice nor breaks the order', () => {
  later.wireLater(() => {
    seen.push('banks');
    later.wireWaiting();
  });
  later.wireLater(() => seen.push('library'));
  later.wireLater(() => seen.push('storage'));
  later.startLaterWiring(fakeWindow());
  later.wireWaiting();
  expect(seen).toEqual(['banks', 'library', 'storage']);
});

it('hooks and page checks wire the waiting parts before their handlers run', async () => {
  const { Check, Hook } = await import('./hooks');
  const hook = new Hook<[]>('test');
  hook.add(() => seen.push('handler'));
  const check = new Check();
  later.wireLater(() => {
    seen.push('library');
    check.add(() => true);
  });
  hook.run();
  expect(seen).toEqual(['handler']);

  later.startLaterWiring(fakeWindow());
  expect(check.any()).toBe(true);
  hook.run();
  expect(seen).toEqual(['handler', 'library', 'handler']);
});
