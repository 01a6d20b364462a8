// The page and the core over the browser bridge, in Chromium.

import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { after, before, test } from 'node:test';

import { startApp } from '../lib/app.mjs';
import { openBrowser } from '../lib/browser.mjs';

let app;
let browser;
let page;

before(async () => {
  app = await startApp();
  browser = await openBrowser();
  page = await browser.context.newPage();
  await page.goto(app.url);
});

after(async () => {
  await browser?.close();
  await app?.stop();
});

// A second bridge client inside the page: a WebSocket from the page's own origin, with its token.
async function openSocket() {
  await page.evaluate(() => {
    const token = new URLSearchParams(location.search).get('token');
    const socket = new WebSocket(`ws://${location.host}/ipc?token=${token}`);
    const seen = [];
    window.testBridge = {
      seen,
      open: new Promise((resolve, reject) => {
        socket.onopen = resolve;
        socket.onerror = () => reject(new Error('socket failed'));
      }),
      send: (message) => socket.send(JSON.stringify(message)),
      // The first message that matches, waiting for it.
      next: (matches) =>
        new Promise((resolve) => {
          const check = () => {
            const found = seen.find((m) => matches(m));
            if (found) resolve(found);
            else setTimeout(check, 20);
          };
          check();
        }),
    };
    socket.onmessage = (ev) => seen.push(JSON.parse(ev.data));
  });
  await page.evaluate(() => window.testBridge.open);
}

async function call(message) {
  return page.evaluate(async (m) => {
    window.testBridge.send(m);
    return window.testBridge.next((reply) => reply.id === m.id);
  }, message);
}

test('the page itself talks to the core: the version, and ready once wired', async () => {
  await page.locator('#app-version').filter({ hasText: 'v0.1.7' }).waitFor();
  assert.match(app.stderr(), /page ready/);
});

test('a command is invoked and an event comes back', async () => {
  await openSocket();
  const devices = await call({ id: 1, cmd: 'list_hid_devices', args: {} });
  assert.ok(devices.ok.some((d) => d.path === 'virtual:pedal'), JSON.stringify(devices));
  assert.deepEqual(await call({ id: 2, cmd: 'connect', args: { path: 'virtual:pedal' } }), { id: 2, ok: null });
  const echoed = await call({ id: 3, cmd: 'echo', args: { payload: [1, 2, 3] } });
  assert.deepEqual(echoed, { id: 3, ok: { sent_len: 3, chunk_cnt: 1, matched: true } });
  assert.deepEqual(await call({ id: 4, cmd: 'disconnect', args: {} }), { id: 4, ok: null });
  const event = await page.evaluate(() => window.testBridge.next((m) => m.event === 'hid://disconnected'));
  assert.deepEqual(event, { event: 'hid://disconnected', payload: null });
});

test('a dropped file is uploaded into the staging folder and answered with its path', async () => {
  const preset = Array.from({ length: 256 }, (_, i) => (i * 3) % 256);
  const reply = await page.evaluate(async (bytes) => {
    const file = new File([new Uint8Array(bytes)], 'My Sound.vps');
    const binary = String.fromCharCode(...new Uint8Array(await file.arrayBuffer()));
    window.testBridge.send({ id: 10, op: 'bridge.upload', args: { name: file.name, bytes: btoa(binary), group: null } });
    return window.testBridge.next((m) => m.id === 10);
  }, preset);
  assert.ok(reply.ok, JSON.stringify(reply));
  assert.equal(reply.ok.path, `${app.appData}/staging/${reply.ok.group}/My Sound.vps`);
  assert.deepEqual([...readFileSync(reply.ok.path)], preset);

  // The staged file then goes to the library like a file dropped onto the window.
  const imported = await call({ id: 11, cmd: 'import_dropped', args: { items: [{ path: reply.ok.path, kind: 'preset' }] } });
  assert.deepEqual(imported, {
    id: 11,
    ok: [{ file_name: 'My Sound.vps', kind: 'preset', ok: true, saved: 'My Sound.vps', note: '' }],
  });
  assert.deepEqual([...readFileSync(`${app.appData}/library/My Sound.vps`)], preset);
});

test('with --simulate the virtual pedal is played through sim operations', async () => {
  assert.deepEqual(await call({ id: 40, cmd: 'connect', args: { path: 'virtual:pedal' } }), { id: 40, ok: null });
  const pressed = await call({ id: 41, op: 'sim.press_footswitch', args: { switch: 'L' } });
  assert.deepEqual(pressed, {
    id: 41,
    ok: { slot: 0, bank: 0, footswitch: 'L', bypassed: false, sample_editing: false, held: null },
  });
  const change = await page.evaluate(() => window.testBridge.next((m) => m.event === 'hid://preset-change'));
  assert.deepEqual(change.payload, { slot: 0, cause: 0 });
  assert.deepEqual(await call({ id: 42, cmd: 'disconnect', args: {} }), { id: 42, ok: null });
});

test('the self-update answers over the bridge; a build without an update key offers and installs nothing', async () => {
  assert.deepEqual(await call({ id: 20, op: 'update.check', args: {} }), { id: 20, ok: null });
  assert.deepEqual(await call({ id: 21, op: 'update.install', args: {} }), {
    id: 21,
    err: 'this build has no update public key, so it installs no updates',
  });
});
