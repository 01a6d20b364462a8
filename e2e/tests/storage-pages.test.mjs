// The STORAGE and FIRMWARE pages at work in Chromium, with the virtual pedal's drive mounted: placing a library
// WAV into a slot, the slot rows, the conversion previews, placing firmware and the FIRMWARE page's Eject, and
// files dropped on the page.

import assert from 'node:assert/strict';
import { mkdirSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';

import { connect, progressSeen, recordProgress, startSession, text, waitShown, waitText } from '../lib/session.mjs';
import { wav } from '../lib/wav.mjs';

let session;
let page;
let mount;

before(async () => {
  session = await startSession();
  page = await session.openPage();
  await connect(page);
  await page.click('#nav-storage');
  await page.click('#hid-storage');
  await waitShown(page, 'storage-band');
  await waitShown(page, 'busy-overlay', false);
  mount = (await session.bridge.call('msc_status')).mount;
});

after(async () => {
  await session?.stop();
});

const library = (sub) => join(session.app.appData, 'library', sub);

function putFile(dir, name, bytes) {
  mkdirSync(dir, { recursive: true });
  writeFileSync(join(dir, name), bytes);
}

// A slot folder on the drive, found as the core finds it (any case).
const slotDir = (kind, n) => join(mount, kind.toUpperCase(), `${kind.toUpperCase()}${n}`);

const rowsOf = (list) => page.locator(`#${list} > li`);
const row = (list, name) => page.locator(`#${list} > li`).filter({ hasText: name });

// Two presses within the confirmation window.
async function confirmPress(id) {
  await page.click(`#${id}`);
  await page.click(`#${id}`);
}

test('a library WAV placed into a table slot shows progress and then the slot lists it', async () => {
  putFile(library('tables'), 'sweep.wav', wav({ frames: 4096 }));
  await page.click('#storage-local-refresh-table');
  await row('storage-local-list-table', 'sweep.wav').click();
  await row('storage-slot-list-table', 'TABLE3 (83)').click();
  assert.equal(await text(page, 'storage-note-table'), 'Place “sweep.wav” into TABLE3');
  await recordProgress(page);
  await confirmPress('storage-to-slot-table');
  await waitShown(page, 'busy-overlay', false);
  await row('storage-slot-list-table', 'TABLE3 (83)').filter({ hasText: 'sweep.wav' }).waitFor();
  const seen = await progressSeen(page);
  assert.ok(seen.some((line) => /\d+%.*KB/.test(line)), `progress lines: ${JSON.stringify(seen)}`);
  assert.deepEqual(readdirSync(slotDir('table', 3)), ['sweep.wav']);
  assert.deepEqual(page.errors, []);
});

test('a write that fails part-way shows the core\'s failure and leaves the slot\'s old file on the drive', async () => {
  const oldBytes = readFileSync(join(slotDir('table', 3), 'sweep.wav'));
  putFile(library('tables'), 'other.wav', wav({ frames: 4096, period: 512 }));
  await page.click('#storage-local-refresh-table');
  await row('storage-local-list-table', 'other.wav').click();
  await row('storage-slot-list-table', 'TABLE3 (83)').click();
  // Only the new file breaks: putting the old one back is a whole write.
  await session.bridge.op('sim.break_next_drive_write', { after: 1000 });
  await confirmPress('storage-to-slot-table');
  await waitText(page, 'status-line', 'read-back failed: unexpected end of file');
  await waitShown(page, 'busy-overlay', false);
  assert.deepEqual(readdirSync(slotDir('table', 3)), ['sweep.wav']);
  assert.ok(readFileSync(join(slotDir('table', 3), 'sweep.wav')).equals(oldBytes));
  await row('storage-slot-list-table', 'TABLE3 (83)').filter({ hasText: 'sweep.wav' }).waitFor();
  rmSync(join(library('tables'), 'other.wav'));
  await page.click('#storage-local-refresh-table');
  await row('storage-local-list-table', 'other.wav').waitFor({ state: 'detached' });
});

test('slot rows: a pitch too low for a note name shows none, a stray file warns and allows Delete', async () => {
  putFile(slotDir('sample', 2), 'low.wav', wav({ frames: 9600, comment: '0,100,5' }));
  putFile(slotDir('sample', 3), 'a4.wav', wav({ frames: 9600, comment: '0,100,440' }));
  putFile(slotDir('sample', 4), 'one.wav', wav({ frames: 9600 }));
  putFile(slotDir('sample', 4), 'two.wav', wav({ frames: 9600 }));
  await page.click('#storage-slots-refresh-sample');
  await row('storage-slot-list-sample', 'low.wav').waitFor();
  const low = await row('storage-slot-list-sample', 'low.wav').locator('.row-detail').textContent();
  assert.doesNotMatch(low, /undefined|NaN|·/);
  // The same file with a pitch that has a name: note and duration (48 kHz plays at half its rate).
  assert.equal(await row('storage-slot-list-sample', 'a4.wav').locator('.row-detail').textContent(), 'A4 · 0.4s');

  const stray = row('storage-slot-list-sample', 'SAMPLE4 (94)');
  assert.equal(await stray.locator('.row-warn').textContent(), 'extra files: two.wav — the pedal may read the wrong one');
  await stray.click();
  assert.equal(await page.locator('#storage-del-sample').isDisabled(), false);
  await confirmPress('storage-del-sample');
  await row('storage-slot-list-sample', 'SAMPLE4 (94)').filter({ hasText: '(empty)' }).waitFor();
  assert.deepEqual(readdirSync(slotDir('sample', 4)), []);
});

test('refreshes that overlap leave each list with its rows once', async () => {
  const lists = {
    'storage-slots-refresh-table': 'storage-slot-list-table',
    'storage-local-refresh-table': 'storage-local-list-table',
    'fw-refresh': 'fw-device-list',
    'fw-local-refresh': 'fw-local-list',
  };
  const counts = async () => {
    const out = {};
    for (const list of Object.values(lists)) out[list] = await rowsOf(list).count();
    return out;
  };
  const once = await counts();
  // Each Refresh pressed twice at once: the second listing starts while the first one still waits.
  await page.evaluate((ids) => {
    for (const id of ids) {
      document.getElementById(id).click();
      document.getElementById(id).click();
    }
  }, Object.keys(lists));
  await page.waitForFunction(
    (expected) => Object.entries(expected).every(([id, n]) => document.querySelectorAll(`#${id} > li`).length >= n),
    once,
  );
  // Time for a late listing to add what it got.
  await page.waitForTimeout(1000);
  assert.deepEqual(await counts(), once);
  assert.equal(once['storage-slot-list-table'], 10);
});

test('the method re-describes the library files and redraws their pictures, the drive untouched; play sounds', async () => {
  const file = row('storage-local-list-table', 'sweep.wav');
  const picture = () => file.locator('canvas.wave-pic[data-drawn]').evaluate((c) => c.toDataURL());
  assert.equal(await file.locator('.row-detail').textContent(), 'wavetable 2×2048');
  const auto = await picture();
  const slotsBefore = readdirSync(slotDir('table', 3));

  await page.selectOption('#storage-method-table', 'slice');
  await row('storage-local-list-table', 'sweep.wav').filter({ hasText: '64 slices' }).waitFor();
  await page.waitForFunction(
    (before) => {
      const c = [...document.querySelectorAll('#storage-local-list-table canvas.wave-pic[data-drawn]')][0];
      return c !== undefined && c.toDataURL() !== before;
    },
    auto,
    { polling: 100 },
  );
  assert.notEqual(await picture(), auto);
  assert.deepEqual(readdirSync(slotDir('table', 3)), slotsBefore);
  assert.equal(await page.evaluate(() => localStorage.getItem('storage.tableMethod')), 'slice');

  const play = file.locator('button.play');
  await play.click();
  await page.waitForFunction(() => document.querySelector('#storage-local-list-table button.play[aria-pressed="true"]') !== null);
  await play.click();
  assert.equal(await play.getAttribute('aria-pressed'), 'false');
  await page.selectOption('#storage-method-table', 'auto');
});

// A firmware image the core accepts: the update image's magic, then a body.
const firmwareImage = () => Buffer.concat([Buffer.from([0x87, 0x77, 0xef, 0xfc, 0xf0, 0, 0, 0]), Buffer.alloc(70000, 0x78)]);

test('← Firmware: a failed placement shows no guide, a good one shows it with progress', async () => {
  putFile(library('firmware'), 'fw.bin', firmwareImage());
  putFile(library('firmware'), 'junk.bin', Buffer.from('not firmware'));
  await page.click('#nav-firmware');
  await page.click('#fw-local-refresh');
  await row('fw-local-list', 'junk.bin').click();
  assert.equal(await page.locator('#fw-install').isDisabled(), true);
  await row('fw-local-list', 'fw.bin').click();

  await session.bridge.op('sim.break_drive_writes', { after: 65536 });
  await confirmPress('fw-install');
  await waitShown(page, 'busy-overlay', false);
  // The drive kept only part of the image: reading it back comes up short.
  await waitText(page, 'status-line', /^read-back failed: /);
  assert.equal(await page.locator('#fw-guide').isVisible(), false);
  await session.bridge.op('sim.break_drive_writes', { after: null });

  await recordProgress(page);
  await confirmPress('fw-install');
  await waitShown(page, 'fw-guide');
  await waitShown(page, 'busy-overlay', false);
  assert.match(await text(page, 'fw-guide-text'), /^Ready\. Press Eject/);
  await row('fw-device-list', 'fw.bin').waitFor();
  const seen = await progressSeen(page);
  assert.ok(seen.some((line) => /\d+%/.test(line)), `progress lines: ${JSON.stringify(seen)}`);
});

test('the FIRMWARE page\'s Eject leaves the app disconnected with the await note; nothing reconnects', async () => {
  await page.click('#fw-eject');
  await waitShown(page, 'fw-await-note');
  await waitShown(page, 'busy-overlay', false);
  const ejected = 'ejected — unplug USB, then power the pedal with the power supply only';
  assert.equal(await text(page, 'conn-state'), ejected);
  assert.equal(await page.locator('#fw-band').isVisible(), false);
  // The pedal comes back on HID by itself; the mount poll runs every 2 s. For a few of its rounds after the
  // pedal is back, the page must neither connect nor lose the note.
  const start = Date.now();
  while (Date.now() - start < 30_000 && (await session.bridge.call('list_hid_devices')).length === 0) {
    await new Promise((r) => setTimeout(r, 100));
  }
  const until = Date.now() + 7000;
  while (Date.now() < until) {
    assert.equal(await text(page, 'conn-state'), ejected);
    assert.equal(await page.locator('#fw-await-note').isVisible(), true);
    await new Promise((r) => setTimeout(r, 250));
  }
  // The core holds no connection either.
  await assert.rejects(session.bridge.call('status_read'));
});

// Files dropped on the page as a browser drops them: File objects in a DataTransfer, at the centre of `target`
// (a selector) or of the window.
async function drop(files, target = null) {
  await page.evaluate(
    async ({ files, target }) => {
      const dt = new DataTransfer();
      for (const f of files) dt.items.add(new File([new Uint8Array(f.bytes)], f.name));
      const box = target ? document.querySelector(target).getBoundingClientRect() : { left: 0, top: 0, width: innerWidth, height: innerHeight };
      const at = { clientX: box.left + box.width / 2, clientY: box.top + box.height / 2 };
      const under = document.elementFromPoint(at.clientX, at.clientY) ?? document.body;
      under.dispatchEvent(new DragEvent('drop', { bubbles: true, cancelable: true, dataTransfer: dt, ...at }));
    },
    { files: files.map((f) => ({ name: f.name, bytes: [...f.bytes] })), target },
  );
}

const toastLines = () => page.locator('#drop-toast .toast-line').allTextContents();

async function waitToast(pattern) {
  await page.waitForFunction(
    ([source]) => new RegExp(source).test(document.getElementById('drop-toast')?.textContent ?? ''),
    [pattern.source],
    { polling: 50 },
  );
}

test('drops: two WAVs onto SAMPLES import both, a lone checksum file is not imported, a markup name stays text', async () => {
  // Mounted again, for the storage panes to be drop targets.
  await connect(page);
  await page.click('#nav-storage');
  await page.click('#hid-storage');
  await waitShown(page, 'storage-band');
  await waitShown(page, 'busy-overlay', false);

  const small = wav({ frames: 4800, rate: 24000, period: 100 });
  await drop([{ name: 'kick.wav', bytes: small }, { name: 'snare.wav', bytes: small }], '#storage-local-pane-sample');
  await waitToast(/snare\.wav/);
  const lines = await toastLines();
  assert.equal(lines.length, 2, JSON.stringify(lines));
  assert.match(lines[0], /^kick\.wav → library\/samples\//);
  assert.match(lines[1], /^snare\.wav → library\/samples\//);
  assert.equal(await page.locator('#drop-kind-modal').isVisible(), false);
  await row('storage-local-list-sample', 'snare.wav').waitFor();
  assert.deepEqual(readdirSync(library('samples')).sort(), ['kick.wav', 'snare.wav']);

  const markup = '<img src=x onerror="window.pwned=1">.txt';
  await drop([{ name: 'alone.bin.sha256', bytes: Buffer.from('00') }, { name: markup, bytes: Buffer.from('x') }]);
  await waitToast(/alone\.bin\.sha256/);
  assert.deepEqual(await toastLines(), [
    'alone.bin.sha256 — checksum file without its .bin — not imported',
    `${markup} — unsupported file type`,
  ]);
  assert.equal(await page.locator('#drop-toast img').count(), 0);
  assert.equal(await page.evaluate(() => window.pwned), undefined);
  assert.deepEqual(readdirSync(library('firmware')).sort(), ['fw.bin', 'junk.bin']);
});

test('the drop toast: a file ready to use in green, one stored but not usable yet in yellow with its reason first, a refused one in red', async () => {
  const colors = () => page.locator('#drop-toast .toast-line').evaluateAll((lines) => lines.map((l) => getComputedStyle(l).color));
  // A plain recording is no whole wavetable: Auto stores it and says why it cannot be used yet.
  await drop(
    [
      { name: 'ready.wav', bytes: wav({ frames: 8192, rate: 24000, period: 128 }) },
      { name: 'take.wav', bytes: wav({ frames: 48000 }) },
      { name: 'junk.txt', bytes: Buffer.from('x') },
    ],
    '#storage-local-pane-table',
  );
  await waitToast(/take\.wav/);
  const lines = await toastLines();
  assert.equal(lines.length, 3, JSON.stringify(lines));
  const ready = lines.findIndex((l) => l.startsWith('ready.wav → library/tables/'));
  const stored = lines.findIndex((l) => /^not importable yet: .+ — take\.wav → library\/tables\/$/.test(l));
  const refused = lines.indexOf('junk.txt — unsupported file type');
  assert.ok(ready >= 0 && stored >= 0 && refused >= 0, JSON.stringify(lines));
  const shown = await colors();
  assert.deepEqual([shown[ready], shown[stored], shown[refused]], ['rgb(60, 207, 122)', 'rgb(245, 197, 66)', 'rgb(255, 77, 77)']);
  await page.click('#drop-toast');
  rmSync(join(library('tables'), 'ready.wav'));
  rmSync(join(library('tables'), 'take.wav'));
});

test('a drop while another waits for its kind says so; Cancel gives the WAV its line', async () => {
  await drop([{ name: 'pad.wav', bytes: wav({ frames: 4096 }) }], '#storage-band .sto-kind-head');
  await waitShown(page, 'drop-kind-modal');
  assert.equal(await text(page, 'drop-kind-msg'), 'Import 1 WAV file as…');
  await drop([{ name: 'later.wav', bytes: wav({ frames: 4096 }) }], '#storage-local-pane-table');
  await waitToast(/busy — drop ignored/);
  assert.deepEqual(await toastLines(), ['busy — drop ignored; try again after the current operation']);
  await page.click('#drop-kind-cancel');
  await waitToast(/pad\.wav/);
  assert.deepEqual(await toastLines(), ['pad.wav — canceled']);
  assert.deepEqual(readdirSync(library('tables')).sort(), ['sweep.wav']);
  assert.deepEqual(page.errors, []);
});

test('a 40 MB WAV dropped on the window uploads with moving progress and imports', async () => {
  await recordProgress(page);
  // Built in the page, as a browser holds a dropped file: a 16-bit mono WAV at 48 kHz, a slow sine.
  await page.evaluate(() => {
    const bytes = 40 * 1024 * 1024;
    const buffer = new ArrayBuffer(bytes);
    const view = new DataView(buffer);
    const ascii = (at, text) => [...text].forEach((c, i) => view.setUint8(at + i, c.charCodeAt(0)));
    ascii(0, 'RIFF');
    view.setUint32(4, bytes - 8, true);
    ascii(8, 'WAVEfmt ');
    view.setUint32(16, 16, true);
    view.setUint16(20, 1, true);
    view.setUint16(22, 1, true);
    view.setUint32(24, 48000, true);
    view.setUint32(28, 96000, true);
    view.setUint16(32, 2, true);
    view.setUint16(34, 16, true);
    ascii(36, 'data');
    view.setUint32(40, bytes - 44, true);
    const samples = new Int16Array(buffer, 44, (bytes - 44) / 2);
    for (let i = 0; i < samples.length; i++) samples[i] = Math.round(8000 * Math.sin(i / 50));
    const dt = new DataTransfer();
    dt.items.add(new File([buffer], 'long take.wav'));
    const at = { clientX: innerWidth / 2, clientY: innerHeight / 2 };
    const under = document.elementFromPoint(at.clientX, at.clientY) ?? document.body;
    under.dispatchEvent(new DragEvent('drop', { bubbles: true, cancelable: true, dataTransfer: dt, ...at }));
  });
  await waitShown(page, 'drop-kind-modal');
  await page.click('#drop-kind-sample');
  await waitToast(/long take\.wav/);
  const lines = await toastLines();
  assert.equal(lines.length, 1, JSON.stringify(lines));
  assert.match(lines[0], /^long take\.wav → library\/samples\//);
  await row('storage-local-list-sample', 'long take.wav').waitFor();
  assert.equal(readFileSync(join(library('samples'), 'long take.wav')).length, 40 * 1024 * 1024);
  const seen = new Set((await progressSeen(page)).filter((line) => /\d+%/.test(line)));
  assert.ok(seen.size > 1, `progress lines: ${JSON.stringify([...seen])}`);
  // The upload's own word, not the drive's "verifying".
  assert.ok([...seen].every((line) => line.startsWith('uploading ')), `progress lines: ${JSON.stringify([...seen])}`);
  assert.deepEqual(page.errors, []);
});
