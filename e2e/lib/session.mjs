// One app and one browser for a test file: the page in Chromium, plus a second bridge client (a WebSocket of
// its own) that calls core commands and shell operations, such as the virtual pedal's sim.* operations, and
// records the events the core sends.

import assert from 'node:assert/strict';

import WebSocket from 'ws';

import { startApp } from './app.mjs';
import { openBrowser } from './browser.mjs';

const WAIT_MS = 20_000;

// A bridge client from the page's origin, with the run's token.
async function openBridge(app) {
  const socket = new WebSocket(`ws://127.0.0.1:${app.port}/ipc?token=${app.token}`, {
    origin: `http://127.0.0.1:${app.port}`,
  });
  await new Promise((resolve, reject) => {
    socket.once('open', resolve);
    socket.once('error', reject);
  });
  let nextId = 1;
  const pending = new Map();
  const events = [];
  socket.on('message', (data) => {
    const message = JSON.parse(data.toString());
    if ('event' in message) {
      events.push(message);
      return;
    }
    const waiting = pending.get(message.id);
    if (!waiting) return;
    pending.delete(message.id);
    if ('err' in message) waiting.reject(new Error(message.err));
    else waiting.resolve(message.ok);
  });
  const send = (message) =>
    new Promise((resolve, reject) => {
      const id = nextId++;
      pending.set(id, { resolve, reject });
      socket.send(JSON.stringify({ id, ...message }));
    });
  return {
    events,
    // A core command: resolves with its result, rejects with the core's error text.
    call: (cmd, args = {}) => send({ cmd, args }),
    // A shell operation of the front door (app.*, sim.*).
    op: (op, args = {}) => send({ op, args }),
    close: () => socket.close(),
  };
}

// `env`, `copyProgram`: see startApp.
export async function startSession({ env = {}, copyProgram = false } = {}) {
  const app = await startApp({ env, copyProgram });
  const browser = await openBrowser();
  const bridge = await openBridge(app);
  const pages = [];
  return {
    app,
    browser,
    bridge,
    // A new page (tab), loaded and wired. `forget`: the page's local storage is emptied first, as on a
    // computer where the app never ran.
    async openPage({ forget = false, viewport = { width: 1760, height: 980 } } = {}) {
      const page = await browser.context.newPage();
      await page.setViewportSize(viewport);
      const errors = [];
      page.on('pageerror', (e) => errors.push(e.message));
      page.errors = errors;
      await page.goto(app.url);
      if (forget) {
        await page.evaluate(() => localStorage.clear());
        await page.reload();
      }
      await page.locator('#app-version').filter({ hasText: /^v\d/ }).waitFor({ timeout: WAIT_MS });
      pages.push(page);
      return page;
    },
    async stop() {
      bridge.close();
      for (const page of pages) await page.close().catch(() => undefined);
      await browser.close();
      await app.stop();
    },
  };
}

// The text of an element, whitespace as shown.
// Polls `probe` until `ok(result)`; returns the last result.
export async function until(probe, ok, what, timeout = WAIT_MS) {
  const deadline = Date.now() + timeout;
  for (;;) {
    const result = await probe();
    if (ok(result)) return result;
    if (Date.now() > deadline) assert.fail(`timed out waiting for ${what}; last: ${JSON.stringify(result)}`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

export async function text(page, id) {
  return (await page.locator(`#${id}`).textContent())?.trim() ?? '';
}

// Waits until the element's text is `expected` (a string or a RegExp).
export async function waitText(page, id, expected, timeout = WAIT_MS) {
  await page.waitForFunction(
    ([elementId, source, flags, plain]) => {
      const found = document.getElementById(elementId)?.textContent?.trim() ?? '';
      return plain !== null ? found === plain : new RegExp(source, flags).test(found);
    },
    typeof expected === 'string' ? [id, '', '', expected] : [id, expected.source, expected.flags, null],
    { timeout, polling: 50 },
  );
}

// The event log's lines, newest first.
export async function logLines(page) {
  return page.locator('#event-log li').allTextContents();
}

// Waits until a log line matches.
export async function waitLog(page, pattern, timeout = WAIT_MS) {
  await page.waitForFunction(
    ([source, flags]) =>
      [...document.querySelectorAll('#event-log li')].some((li) => new RegExp(source, flags).test(li.textContent ?? '')),
    [pattern.source, pattern.flags],
    { timeout, polling: 50 },
  );
}

// Waits for a condition on the page: the element is shown (or hidden).
export async function waitShown(page, id, shown = true, timeout = WAIT_MS) {
  await page.locator(`#${id}`).waitFor({ state: shown ? 'visible' : 'hidden', timeout });
}

// Connect in the page and wait until the header shows the sound's name.
export async function connect(page) {
  await page.click('#hid-connect');
  await waitText(page, 'conn-state', 'connected');
  await page.waitForFunction(() => {
    const name = document.getElementById('hdr-name');
    return name instanceof HTMLInputElement && !name.disabled;
  }, null, { timeout: WAIT_MS, polling: 50 });
}

// Records every text the busy overlay's progress line shows from now on; progressSeen gives them in order.
export async function recordProgress(page) {
  await page.evaluate(() => {
    window.progressSeen = [];
    new MutationObserver(() => window.progressSeen.push(document.getElementById('busy-sub').textContent)).observe(
      document.getElementById('busy-sub'),
      { childList: true, characterData: true, subtree: true },
    );
  });
}

export const progressSeen = (page) => page.evaluate(() => window.progressSeen);
