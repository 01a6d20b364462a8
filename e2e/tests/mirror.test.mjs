// The mirror of the pedal's screen and the monitor panels in Chromium, fed by the virtual pedal's streams: the
// scope in every mode, the frame counters, Viz stream OFF and ON, the full-window scope, nothing drawn while the
// page cannot be seen, and the developer screen capture with its PNG in Downloads.

import assert from 'node:assert/strict';
import { mkdirSync, readFileSync, readdirSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';

import { connect, startSession, waitLog, waitText } from '../lib/session.mjs';

const WAIT_MS = 20_000;
const SCOPE_MODE_ID = 222;

let session;
let page;

before(async () => {
  session = await startSession();
  page = await session.openPage();
  await connect(page);
  await session.bridge.op('sim.recall', { slot: 3 });
  await page.waitForFunction(() => document.getElementById('editor')?.dataset.view === 'normal', null, { timeout: WAIT_MS });
});

after(async () => {
  await session?.stop();
});

// Frames drawn so far by a live picture (its canvas's data-drawn).
const drawn = (id) => page.evaluate((canvasId) => Number(document.getElementById(canvasId)?.dataset.drawn ?? 0), id);

// The number a frame counter of the developer drawer shows.
const counter = (id) =>
  page.evaluate((counterId) => Number(/\d+/.exec(document.getElementById(counterId)?.textContent ?? '')?.[0] ?? NaN), id);

// Waits until the telemetry counter has moved on by `frames`: time in which a live picture would have drawn.
async function telemetryMoves(frames = 15) {
  const from = await counter('telem-count');
  await page.waitForFunction(
    ([start, n]) => Number(/\d+/.exec(document.getElementById('telem-count')?.textContent ?? '')?.[0]) >= start + n,
    [from, frames],
    { timeout: WAIT_MS, polling: 50 },
  );
}

// Waits until a live picture has drawn `frames` more; pictures draw only while on screen.
async function drawsOn(id, frames = 3) {
  await page.locator(`#${id}`).scrollIntoViewIfNeeded();
  const from = await drawn(id);
  await page.waitForFunction(
    ([canvasId, start, n]) => Number(document.getElementById(canvasId)?.dataset.drawn ?? 0) >= start + n,
    [id, from, frames],
    { timeout: WAIT_MS, polling: 50 },
  );
}

test('the scope shows the virtual pedal frames in every mode, changing between frames, and the counters move', async () => {
  const viz = await counter('viz-count');
  const telem = await counter('telem-count');
  for (let mode = 0; mode <= 11; mode++) {
    await session.bridge.op('sim.turn_knob', { id: SCOPE_MODE_ID, value: mode });
    await page.waitForFunction((m) => new RegExp(`type=${m} `).test(document.getElementById('viz-count')?.textContent ?? ''), mode, {
      timeout: WAIT_MS,
      polling: 50,
    });
    // Two lit pictures that differ: the first lit one is remembered, then a different lit one must follow.
    await page.evaluate(() => {
      window.scopeSeen = null;
    });
    await page.waitForFunction(
      () => {
        const canvas = document.getElementById('scope-canvas');
        const px = canvas.getContext('2d').getImageData(0, 0, 128, 128).data;
        let lit = 0;
        let sum = 0;
        for (let i = 0; i < px.length; i += 4) {
          if (px[i] + px[i + 1] + px[i + 2] > 0) lit++;
          sum = (sum * 31 + px[i] + 7 * px[i + 1] + 13 * px[i + 2]) >>> 0;
        }
        if (lit === 0) return false;
        window.scopeSeen ??= sum;
        return sum !== window.scopeSeen;
      },
      null,
      { timeout: WAIT_MS, polling: 30 },
    );
  }
  assert.ok((await counter('viz-count')) > viz);
  assert.ok((await counter('telem-count')) > telem);
  assert.match(await page.locator('#viz-count').textContent(), /^\d+ {2}type=\d+ engage=\d+ rms=\d+$/);
  // The monitors draw from telemetry and the parameter panels from the sound: not blank.
  // Pictures draw only while on screen.
  for (const id of ['lfo-canvas-0', 'adsr-canvas-0', 'env-canvas']) {
    await page.locator(`#${id}`).scrollIntoViewIfNeeded();
    const lit = await page
      .waitForFunction(
        (canvasId) => {
          const canvas = document.getElementById(canvasId);
          const px = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
          for (let i = 0; i < px.length; i += 4) if (px[i] + px[i + 1] + px[i + 2] > 0) return true;
          return false;
        },
        id,
        { timeout: WAIT_MS, polling: 50 },
      )
      .then(
        () => true,
        () => false,
      );
    assert.ok(lit, `${id} is blank`);
  }
  assert.deepEqual(page.errors, []);
});

test('Viz stream OFF unsubscribes and the scope stops drawing; ON brings it back', async () => {
  await page.evaluate(() => document.getElementById('viz-off').click());
  // The pedal stops sending: no scope frame reaches the second bridge client either.
  const quiet = async () => {
    await telemetryMoves();
    const before = { viz: await counter('viz-count'), drawn: await drawn('scope-canvas'), events: vizEvents() };
    await telemetryMoves();
    return before.viz === (await counter('viz-count')) && before.drawn === (await drawn('scope-canvas')) && before.events === vizEvents();
  };
  const vizEvents = () => session.bridge.events.filter((e) => e.event === 'hid://viz-frame').length;
  // A frame already on its way when OFF was pressed may still arrive: the first quiet stretch counts.
  let stopped = false;
  for (let attempt = 0; attempt < 5 && !stopped; attempt++) stopped = await quiet();
  assert.ok(stopped, 'scope frames still arrive or draw after Viz stream OFF');
  await page.evaluate(() => document.getElementById('viz-on').click());
  await drawsOn('scope-canvas');
});

test('the full-window scope opens by button and double-click, closes by Escape and click, and keeps drawing', async () => {
  const home = await page.evaluate(() => document.getElementById('scope-canvas').parentElement.id);
  assert.equal(home, 'scope-home');
  const inOverlay = () => page.evaluate(() => document.getElementById('scope-canvas').parentElement.id === 'scope-fs');

  await page.click('#scope-fs-btn');
  await page.locator('#scope-fs').waitFor({ state: 'visible' });
  assert.equal(await inOverlay(), true);
  const box = await page.locator('#scope-canvas').boundingBox();
  assert.equal(box.width, box.height);
  assert.equal(box.width % 128, 0);
  assert.ok(box.width >= 128 * 7, `full-window scope only ${box.width} px`);
  await drawsOn('scope-canvas');
  await page.keyboard.press('Escape');
  await page.locator('#scope-fs').waitFor({ state: 'hidden' });
  assert.equal(await page.evaluate(() => document.getElementById('scope-canvas').parentElement.id), 'scope-home');

  await page.dblclick('#scope-canvas');
  await page.locator('#scope-fs').waitFor({ state: 'visible' });
  assert.equal(await inOverlay(), true);
  await drawsOn('scope-canvas');
  await page.click('#scope-fs', { position: { x: 5, y: 5 } });
  await page.locator('#scope-fs').waitFor({ state: 'hidden' });
  assert.equal(await page.evaluate(() => document.getElementById('scope-canvas').parentElement.id), 'scope-home');
  await drawsOn('scope-canvas');
  assert.deepEqual(page.errors, []);
});

test('nothing is drawn while the EDIT page is left or the window is hidden, and drawing resumes after', async () => {
  const pictures = ['scope-canvas', 'env-canvas'];
  const counts = async () => Promise.all(pictures.map(drawn));

  await page.click('#nav-library');
  await telemetryMoves(5);
  const left = await counts();
  await telemetryMoves();
  assert.deepEqual(await counts(), left, 'drawn while the LIBRARY page was shown');
  await page.click('#nav-edit');
  for (const id of pictures) await drawsOn(id);

  // As when the window is minimised: the page reads hidden.
  await page.evaluate(() => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
    document.dispatchEvent(new Event('visibilitychange'));
  });
  await telemetryMoves(5);
  const minimised = await counts();
  await telemetryMoves();
  assert.deepEqual(await counts(), minimised, 'drawn while the window was hidden');
  await page.evaluate(() => {
    delete document.hidden;
    document.dispatchEvent(new Event('visibilitychange'));
  });
  for (const id of pictures) await drawsOn(id);
});

test('the screen capture shows the pedal screen and saves it as a PNG in Downloads, once the folder is there', async () => {
  await page.click('#nav-library');
  await page.evaluate(() => {
    const drawer = document.getElementById('legacy');
    drawer.hidden = false;
    drawer.open = true;
    document.getElementById('log-drawer').hidden = false;
  });
  await page.click('#screen-save');
  await waitLog(page, /^.*no screen capture to save: take a capture first$/);

  await page.click('#screen-capture');
  await waitText(page, 'screen-capture-status', /^OK \(\d+ms\)$/);
  const lit = await page.evaluate(() => {
    const px = document.getElementById('cap-canvas').getContext('2d').getImageData(0, 0, 128, 128).data;
    let n = 0;
    for (let i = 0; i < px.length; i += 4) if (px[i + 3] === 255 && px[i] + px[i + 1] + px[i + 2] > 0) n++;
    return n;
  });
  assert.ok(lit > 0, 'the capture is blank');

  // The core does not make a missing Downloads folder: the failure is shown, nothing is written.
  await page.click('#screen-save');
  await waitLog(page, /save_capture_png failed: write failed: .*\(os error \d+\)$/);

  const downloads = join(session.app.home, 'Downloads');
  mkdirSync(downloads);
  await page.click('#screen-save');
  await waitLog(page, /screen capture saved: .*Downloads\/oledcap_\d{8}_\d{6}\.png$/);
  const saved = readdirSync(downloads);
  assert.equal(saved.length, 1, `Downloads holds ${saved.join(', ')}`);
  assert.match(saved[0], /^oledcap_\d{8}_\d{6}\.png$/);
  const png = readFileSync(join(downloads, saved[0]));
  assert.deepEqual([...png.subarray(0, 8)], [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
  // 128 × 128, as the IHDR chunk says.
  assert.equal(png.readUInt32BE(16), 128);
  assert.equal(png.readUInt32BE(20), 128);
  await page.click('#nav-edit');
  assert.deepEqual(page.errors, []);
});
