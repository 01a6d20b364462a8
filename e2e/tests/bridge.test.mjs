// The page and the core over the browser bridge, in Chromium.

import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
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

const sha256 = (path) => createHash('sha256').update(readFileSync(path)).digest('hex');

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

test('a long recording dropped in the browser streams into staging and imports as a sample', async () => {
  // What shell.upload (ui/src/ipc.ts) does with each dropped file: a same-origin POST of its bytes.
  const sent = await page.evaluate(async () => {
    // 48 kHz, 24-bit stereo, 40 MB of a 220 Hz tone: more than twice what one bridge message may hold.
    const rate = 48000;
    const frames = Math.floor(40e6 / 6);
    const bytes = new Uint8Array(44 + frames * 6);
    const view = new DataView(bytes.buffer);
    const ascii = (at, text) => [...text].forEach((c, i) => (bytes[at + i] = c.charCodeAt(0)));
    ascii(0, 'RIFF');
    view.setUint32(4, bytes.length - 8, true);
    ascii(8, 'WAVEfmt ');
    view.setUint32(16, 16, true);
    view.setUint16(20, 1, true);
    view.setUint16(22, 2, true);
    view.setUint32(24, rate, true);
    view.setUint32(28, rate * 6, true);
    view.setUint16(32, 6, true);
    view.setUint16(34, 24, true);
    ascii(36, 'data');
    view.setUint32(40, frames * 6, true);
    for (let f = 0; f < frames; f++) {
      const v = Math.round(Math.sin((2 * Math.PI * 220 * f) / rate) * 0x3fffff);
      for (let at = 44 + f * 6; at < 50 + f * 6; at += 3) {
        bytes[at] = v & 255;
        bytes[at + 1] = (v >> 8) & 255;
        bytes[at + 2] = (v >> 16) & 255;
      }
    }
    const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
    const token = new URLSearchParams(location.search).get('token');
    const query = new URLSearchParams({ token, name: 'Long Take.wav', upload: 'e2e-long' });
    const answer = await fetch(`/upload?${query}`, {
      method: 'POST',
      body: new File([bytes], 'Long Take.wav'),
      headers: { 'Content-Type': 'application/octet-stream' },
    });
    return {
      status: answer.status,
      text: await answer.text(),
      size: bytes.length,
      sha256: [...digest].map((b) => b.toString(16).padStart(2, '0')).join(''),
    };
  });
  assert.equal(sent.status, 200, sent.text);
  const staged = JSON.parse(sent.text);
  assert.equal(staged.path, `${app.appData}/staging/${staged.group}/Long Take.wav`);
  assert.equal(sha256(staged.path), sent.sha256);

  // Its progress went to the pages as it was stored, up to the last byte.
  const last = await page.evaluate(
    (size) => window.testBridge.next((m) => m.event === 'upload://progress' && m.payload.done === size),
    sent.size,
  );
  assert.deepEqual(last.payload, { upload: 'e2e-long', name: 'Long Take.wav', done: sent.size, total: sent.size });
  const steps = await page.evaluate(() =>
    window.testBridge.seen.filter((m) => m.event === 'upload://progress' && m.payload.upload === 'e2e-long'),
  );
  assert.ok(steps.length > 3 && steps[0].payload.done === 0, JSON.stringify(steps.slice(0, 3)));

  // The page's connection lives on, and the staged file goes to the library like one dropped onto the window.
  assert.deepEqual(await call({ id: 10, op: 'app.version', args: {} }), { id: 10, ok: '0.1.7' });
  const imported = await call({ id: 11, cmd: 'import_dropped', args: { items: [{ path: staged.path, kind: 'sample' }] } });
  assert.equal(imported.ok?.length, 1, JSON.stringify(imported));
  const [result] = imported.ok;
  assert.deepEqual({ ...result, note: undefined }, {
    file_name: 'Long Take.wav',
    kind: 'sample',
    ok: true,
    saved: 'Long Take.wav',
    note: undefined,
  });
  assert.equal(sha256(`${app.appData}/library/samples/Long Take.wav`), sent.sha256);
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
