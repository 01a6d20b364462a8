// The mirror of the pedal's screen and the monitor panels in Chromium, fed by the virtual pedal's streams: the
// scope in every mode, the frame counters, Viz stream OFF and ON, the full-window scope, nothing drawn while the
// page cannot be seen, the developer screen capture with its PNG in Downloads, chosen frames drawn to the byte
// as the drawing modules draw them, malformed frames, the panels before an edit buffer, and a user table slot.

import assert from 'node:assert/strict';
import { mkdirSync, readFileSync, readdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';

import { connect, startSession, text, waitLog, waitShown, waitText } from '../lib/session.mjs';
import { importUi } from '../lib/ui-modules.mjs';
import { wav } from '../lib/wav.mjs';

const WAIT_MS = 20_000;
const SCOPE_MODE_ID = 222;

let session;
let page;
let draw;
const consoleErrors = [];

before(async () => {
  draw = await importUi(`
    export { createFrameBuffer } from './common/frame-buffer';
    export { convertRegion } from './common/region';
    export { SCOPE_VIEW, createScopeState, drawScopeFrame } from './mirror/scope';
    export { createMonitorSet, drawMonitorFrame } from './monitors/monitor-set';
    export { ADSR_VIEWS, FILTER_VIEW, MOD_VIEWS } from './monitors/panel-views';
    export { paramsFromImage } from './monitors/param-reader';
  `);
  session = await startSession();
  page = await session.openPage();
  page.on('console', (message) => {
    if (message.type() === 'error') consoleErrors.push(message.text());
  });
  await connect(page);
  await session.bridge.op('sim.recall', { slot: 3 });
  await page.waitForFunction(() => document.getElementById('editor')?.dataset.view === 'normal', null, { timeout: WAIT_MS });
});

after(async () => {
  await session?.stop();
});

// Frames drawn so far by a live picture (the page's count by canvas id).
const drawn = (id) => page.evaluate((canvasId) => window.vorlaneDrawn[canvasId] ?? 0, id);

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
    ([canvasId, start, n]) => (window.vorlaneDrawn[canvasId] ?? 0) >= start + n,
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
  await page.evaluate(() => document.getElementById('app-main').scrollTo(0, 0));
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
  // The window's smaller side, whatever the multiple of 128 it is.
  const box = await page.locator('#scope-canvas').boundingBox();
  const side = await page.evaluate(() => Math.min(innerWidth, innerHeight));
  assert.deepEqual([box.width, box.height], [side, side]);
  // The way out, said for 2 s after opening.
  const hint = page.locator('#scope-fs .scope-fs-hint');
  assert.equal(await hint.textContent(), 'Click or press Esc to exit');
  assert.equal(await hint.isVisible(), true);
  await hint.waitFor({ state: 'hidden', timeout: 4000 });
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

// The RGBA bytes a canvas holds.
const canvasBytes = (id) =>
  page.evaluate((canvasId) => {
    const canvas = document.getElementById(canvasId);
    return Array.from(canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data);
  }, id);

// The RGBA bytes a canvas showing `view` of the frame buffer gets, as the page's blit converts them.
function viewBytes(fb, view) {
  const words = new Uint32Array(view.w * view.h);
  draw.convertRegion(fb, view.sx, view.sy, view.w, view.h, words);
  return Array.from(new Uint8Array(words.buffer));
}

// How many pixels of two RGBA pictures differ, and the first of them.
function difference(actual, expected, width) {
  let count = 0;
  let first = null;
  for (let i = 0; i < expected.length; i += 4) {
    if (actual[i] !== expected[i] || actual[i + 1] !== expected[i + 1] || actual[i + 2] !== expected[i + 2] || actual[i + 3] !== expected[i + 3]) {
      count++;
      first ??= `(${(i / 4) % width}, ${Math.trunc(i / 4 / width)}): ${actual.slice(i, i + 4)} instead of ${expected.slice(i, i + 4)}`;
    }
  }
  return count === 0 ? null : `${count} pixels differ, first ${first}`;
}

// Waits until the canvas holds exactly `expected`; the last difference otherwise.
async function canvasBecomes(id, expected, width) {
  const until = Date.now() + WAIT_MS;
  let diff = 'not read';
  while (Date.now() < until) {
    diff = difference(await canvasBytes(id), expected, width);
    if (diff === null) return;
    await page.waitForTimeout(50);
  }
  assert.fail(`${id}: ${diff}`);
}

// Pixels of a canvas that are not black or transparent.
const litCount = (id) =>
  page.evaluate((canvasId) => {
    const canvas = document.getElementById(canvasId);
    const px = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let n = 0;
    for (let i = 0; i < px.length; i += 4) if (px[i] + px[i + 1] + px[i + 2] > 0) n++;
    return n;
  }, id);

// Until the browser has run two more animation frames: a frame waiting to be drawn has been drawn by then.
const twoAnimationFrames = () => page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));

const feed = (stream, payload) => session.bridge.op('sim.send_stream_frame', { stream, payload });

// A scope frame as the pedal sends it: type, engage, colour (high byte first), rms, status bits, 128 samples.
const scopePayload = (f) => [f.viz_type, f.engage_level, f.color >> 8, f.color & 0xff, f.rms, f.state, ...f.samples.map((v) => v & 0xff)];

// A telemetry frame as the pedal sends it.
const telemPayload = (t) => [t.lfo1 & 0xff, t.lfo2 & 0xff, t.adsr, t.env & 0xff, t.lfo1_phase, t.lfo2_phase];

const wave = (cycles, amplitude) => Array.from({ length: 128 }, (_, i) => Math.round(amplitude * Math.sin((2 * Math.PI * cycles * i) / 128)));

// Styles that keep nothing from frame to frame, so one frame fixes the picture.
const FIXED_FRAMES = [
  { name: 'NORMAL', viz_type: 0, engage_level: 255, color: 0x07e0, rms: 200, samples: wave(2, 100) },
  { name: 'DIAMOND', viz_type: 1, engage_level: 230, color: 0xffe0, rms: 255, samples: wave(1, 120) },
  { name: 'KALEID', viz_type: 3, engage_level: 180, color: 0xfd20, rms: 255, samples: wave(3, 127) },
  { name: 'WARP', viz_type: 4, engage_level: 255, color: 0x07ff, rms: 180, samples: wave(2, -110) },
  { name: 'TUNNEL', viz_type: 6, engage_level: 255, color: 0x051f, rms: 160, samples: wave(1, 90) },
  { name: 'INDEX', viz_type: 7, engage_level: 200, color: 0xf800, rms: 255, samples: wave(2, 127) },
  { name: 'MOZAIC', viz_type: 10, engage_level: 128, color: 0xf81f, rms: 220, samples: wave(4, 120) },
  { name: 'an unknown style: black', viz_type: 12, engage_level: 255, color: 0xffff, rms: 255, samples: wave(1, 127) },
].map((f) => ({ state: 0, ...f }));

test('chosen scope frames give the canvas bytes the drawing modules compute; malformed frames draw nothing', async () => {
  // On screen, where it draws: a live frame drawn says the page knows it is.
  await page.locator('#scope-canvas').scrollIntoViewIfNeeded();
  await drawsOn('scope-canvas', 1);
  await session.bridge.op('sim.stall_streams', { on: true });
  try {
    // By hand: NORMAL at level 0 draws only (63, 58)–(64, 58), red at brightness 0.1 (RGB565 3 << 11), which the
    // OLED shows as rgb(38, 0, 0).
    await feed(0, scopePayload({ viz_type: 0, engage_level: 0, color: 0xf800, rms: 0, state: 0, samples: wave(1, 127) }));
    const quiet = new Array(128 * 128 * 4).fill(0).map((_, i) => (i % 4 === 3 ? 255 : 0));
    for (const x of [63, 64]) quiet[(58 * 128 + x) * 4] = 38;
    await canvasBecomes('scope-canvas', quiet, 128);

    for (const frame of FIXED_FRAMES) {
      const fb = draw.createFrameBuffer();
      draw.drawScopeFrame(fb, frame, draw.createScopeState());
      await feed(0, scopePayload(frame));
      await canvasBecomes('scope-canvas', viewBytes(fb, draw.SCOPE_VIEW), 128).catch((e) => assert.fail(`${frame.name}: ${e.message}`));
    }

    const picture = await canvasBytes('scope-canvas');
    const counts = [await drawn('scope-canvas'), await drawn('env-canvas')];
    // One and two chunks of a scope frame (the link pads every message to whole chunks, so a telemetry frame is
    // never short), and a frame of a stream the pedal does not have.
    const errors = () => page.evaluate(() => [...document.querySelectorAll('#event-log li')].filter((li) => / ERROR {2}malformed viz/.test(li.textContent)).length);
    const errorsBefore = await errors();
    await feed(0, new Array(58).fill(1));
    await feed(0, scopePayload(FIXED_FRAMES[0]).slice(0, 116));
    await feed(1, scopePayload(FIXED_FRAMES[0]));
    await page.waitForFunction((n) => [...document.querySelectorAll('#event-log li')].filter((li) => / ERROR {2}malformed viz/.test(li.textContent)).length >= n, errorsBefore + 2, {
      timeout: WAIT_MS,
    });
    await waitLog(page, /UNKNOWN TYPE {2}0xD1$/);
    await twoAnimationFrames();
    assert.equal(difference(await canvasBytes('scope-canvas'), picture, 128), null);
    assert.deepEqual([await drawn('scope-canvas'), await drawn('env-canvas')], counts);
    assert.deepEqual(page.errors, []);
    assert.deepEqual(consoleErrors, []);
  } finally {
    await session.bridge.op('sim.stall_streams', { on: false });
  }
});

test('a chosen telemetry frame gives the envelope, hard-sync, morph and filter panels the bytes the modules compute', async () => {
  // Every panel on screen, and a filter type whose picture has no vowels written over it.
  await page.setViewportSize({ width: 1760, height: 3000 });
  await session.bridge.op('sim.turn_knob', { id: 16, value: 2 });
  await session.bridge.op('sim.turn_knob', { id: 2, value: 2 });
  await drawsOn('env-canvas', 1);
  await session.bridge.op('sim.stall_streams', { on: true });
  try {
    const image = await session.bridge.call('edit_buffer_read');
    await page.waitForFunction(() => /TRIANGLE/.test(document.getElementById('osc-wave-a-caption')?.textContent ?? ''), null, {
      timeout: WAIT_MS,
    });
    const frame = { lfo1: 90, lfo2: -60, adsr: 200, env: -100, lfo1_phase: 40, lfo2_phase: 200 };
    const set = draw.createMonitorSet();
    draw.drawMonitorFrame(set, frame, draw.paramsFromImage(image));
    await feed(2, telemPayload(frame));
    const panels = [
      ['filter-curve', set.filter, draw.FILTER_VIEW],
      ...[2, 3, 6].map((c) => [`mod-canvas-${c}`, set.mod[c], draw.MOD_VIEWS[c]]),
      ...[0, 1, 2].map((n) => [`adsr-canvas-${n}`, set.adsr[n], draw.ADSR_VIEWS[n]]),
    ];
    for (const [id, fb, view] of panels) {
      assert.ok(fb.some((v) => v !== 0), `${id}: the modules drew nothing, so the comparison would prove little`);
      await canvasBecomes(id, viewBytes(fb, view), view.w);
    }
    assert.deepEqual(page.errors, []);
  } finally {
    await session.bridge.op('sim.stall_streams', { on: false });
    await page.setViewportSize({ width: 1760, height: 980 });
  }
});

const PARAMETER_PANELS = [
  ...[0, 1, 2, 3, 4, 5, 6].map((c) => `mod-canvas-${c}`),
  'filter-curve',
  'adsr-canvas-0',
  'adsr-canvas-1',
  'adsr-canvas-2',
  'osc-wave-a',
  'osc-wave-b',
];

test('before the edit buffer is read the parameter panels are blank while the LFO history scrolls', async () => {
  await page.setViewportSize({ width: 1760, height: 3000 });
  try {
    await page.click('#hid-disconnect');
    await waitText(page, 'conn-state', 'disconnected');
    for (const id of [...PARAMETER_PANELS, 'lfo-canvas-0', 'lfo-canvas-1', 'env-canvas', 'scope-canvas']) {
      assert.equal(await litCount(id), 0, `${id} still shows a picture after Disconnect`);
    }

    // Every answer lost: the connect is stuck reading, with its events already heard.
    await session.bridge.op('sim.set_faults', { drop_responses: 1000 });
    await page.click('#hid-connect');
    await waitLog(page, /device_info failed \(attempt 1\/6\)/);
    // Four frames, the LFO phases moving on: the panels drawn are read in one go, as the connect gives up after
    // some seconds.
    const lfo = [];
    for (let k = 0; k < 4; k++) {
      const before = await drawn('env-canvas');
      await feed(2, telemPayload({ lfo1: k % 2 ? 127 : -127, lfo2: 64, adsr: 255, env: 100, lfo1_phase: 40 * k, lfo2_phase: 20 * k }));
      await page.waitForFunction((n) => (window.vorlaneDrawn['env-canvas'] ?? 0) > n, before, {
        timeout: WAIT_MS,
        polling: 20,
      });
      if (k === 1 || k === 3) lfo.push(await canvasBytes('lfo-canvas-0'));
    }
    const lit = await page.evaluate((ids) => {
      const count = (id) => {
        const canvas = document.getElementById(id);
        const px = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
        let n = 0;
        for (let i = 0; i < px.length; i += 4) if (px[i] + px[i + 1] + px[i + 2] > 0) n++;
        return n;
      };
      return Object.fromEntries(ids.map((id) => [id, count(id)]));
    }, ['lfo-canvas-0', ...PARAMETER_PANELS]);
    assert.equal(await text(page, 'conn-state'), 'connected');
    assert.ok(lit['lfo-canvas-0'] > 0, 'the LFO panel is blank');
    assert.notEqual(difference(lfo[1], lfo[0], 64), null, 'the LFO panel did not move');
    for (const id of PARAMETER_PANELS) assert.equal(lit[id], 0, `${id} drew without an edit buffer`);

    await session.bridge.op('sim.set_faults', {});
    await page.waitForFunction(() => document.getElementById('hdr-name')?.disabled === false, null, { timeout: WAIT_MS });
    await page.waitForFunction(
      () => {
        const c = document.getElementById('adsr-canvas-0');
        return c.getContext('2d').getImageData(0, 0, c.width, c.height).data.some((v, i) => i % 4 !== 3 && v > 0);
      },
      null,
      { timeout: WAIT_MS, polling: 50 },
    );
    assert.deepEqual(page.errors, []);
  } finally {
    await session.bridge.op('sim.set_faults', {});
    await page.setViewportSize({ width: 1760, height: 980 });
  }
});

// What oscillator A's preview shows: its accessible name and its pixels, as grey (the unknown slot's line) and
// other lit pixels, with the rows the grey ones lie on.
const oscA = () =>
  page.evaluate(() => {
    const canvas = document.getElementById('osc-wave-a');
    const px = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    const greyRows = new Set();
    let grey = 0;
    let other = 0;
    for (let i = 0; i < px.length; i += 4) {
      if (px[i + 3] === 0) continue;
      if (px[i] === 0x66 && px[i + 1] === 0x66 && px[i + 2] === 0x66) {
        grey++;
        greyRows.add(Math.trunc(i / 4 / canvas.width));
      } else {
        other++;
      }
    }
    return { name: canvas.getAttribute('aria-label'), grey, other, greyRows: [...greyRows].sort((a, b) => a - b), height: canvas.height };
  });

test('a user table slot shows a grey line until a storage listing names its file, then its picture and name', async () => {
  await session.bridge.op('sim.turn_knob', { id: 2, value: 80 });
  await page.waitForFunction(() => /USER WT 1$/.test(document.getElementById('osc-wave-a-caption')?.textContent ?? ''), null, { timeout: WAIT_MS });
  const unknown = await oscA();
  assert.equal(unknown.name, null);
  assert.equal(unknown.other, 0, 'more than the grey line is drawn');
  assert.ok(unknown.grey > 0, 'no grey line');
  assert.deepEqual(unknown.greyRows, [unknown.height / 2 - 1, unknown.height / 2]);

  // The drive gets a converted table (64 frames of 128 samples) in TABLE1, and the STORAGE page lists it.
  await page.click('#nav-storage');
  await page.click('#hid-storage');
  // The knob turned on the pedal left the sound unsaved: storage mode asks first, and Discard goes on.
  await page.click('#confirm-alt');
  await waitShown(page, 'storage-band');
  await waitShown(page, 'busy-overlay', false);
  const { mount } = await session.bridge.call('msc_status');
  const slot = join(mount, 'TABLE', 'TABLE1');
  mkdirSync(slot, { recursive: true });
  writeFileSync(join(slot, 'glass pad.wav'), wav({ frames: 8192, period: 128 }));
  await page.click('#storage-slots-refresh-table');
  await page.locator('#storage-slot-list-table > li').filter({ hasText: 'glass pad.wav' }).waitFor({ timeout: WAIT_MS });
  await page.waitForFunction(() => JSON.parse(localStorage.getItem('userWavePictures.table') ?? 'null')?.[0]?.name === 'glass pad.wav', null, {
    timeout: WAIT_MS,
  });

  await page.click('#storage-done');
  await waitText(page, 'conn-state', 'connected', 30_000);
  await page.click('#nav-edit');
  // The pedal restarted: its oscillator is set to the slot again.
  await session.bridge.op('sim.turn_knob', { id: 2, value: 80 });
  await page.waitForFunction(() => document.getElementById('osc-wave-a')?.getAttribute('aria-label') === 'glass pad', null, {
    timeout: WAIT_MS,
  });
  const known = await oscA();
  // The table's own grey frames may hit the line's grey in a pixel or two, never along a line.
  assert.ok(known.grey < unknown.grey / 10, `the grey line is still there (${known.grey} grey pixels)`);
  assert.ok(known.other > 1000, `the table's picture has only ${known.other} lit pixels`);
  assert.deepEqual(page.errors, []);
  assert.deepEqual(consoleErrors, []);
});
