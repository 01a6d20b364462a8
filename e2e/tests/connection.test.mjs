// The connection flow in Chromium with the pedal's side played through the sim.* operations: the cable pulled and
// put back, lost answers and a sync that never comes, the stream watchdog, older firmware, the storage switch and
// the eject that end without a drive or without the pedal, the undo keys' focus and dialog rules, and the texts.

import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { connect, logLines, startSession, text, waitLog, waitShown, waitText } from '../lib/session.mjs';
import { readStrings } from '../lib/strings.mjs';

let session;

before(async () => {
  session = await startSession();
});

after(async () => {
  await session?.stop();
});

const table = readStrings();
const LONG_WAIT_MS = 40_000;

const pause = (ms) => new Promise((r) => setTimeout(r, ms));

// Polls `check` (async, truthy when done) until it holds.
async function until(check, what, timeout = LONG_WAIT_MS) {
  const end = Date.now() + timeout;
  while (Date.now() < end) {
    if (await check()) return;
    await pause(50);
  }
  throw new Error(`timed out waiting for ${what}`);
}

// What the header says about the connection: its text, the dot and which button shows.
async function connState(page) {
  return {
    text: await text(page, 'conn-state'),
    dot: await page.locator('#conn-state').getAttribute('data-dot'),
    connect: await page.locator('#hid-connect').isVisible(),
    disconnect: await page.locator('#hid-disconnect').isVisible(),
  };
}

const offline = { connect: true, disconnect: false };

async function assertReset(page) {
  assert.equal(await text(page, 'hdr-slot'), '—');
  assert.equal(await page.locator('#hdr-name').inputValue(), '');
  assert.equal(await page.locator('#hdr-name').isDisabled(), true);
  assert.equal(await page.locator('#editor').getAttribute('data-view'), 'offline');
  // The note is on the EDIT page, which may not be the one shown.
  assert.equal(await page.locator('#editor-offline-note').evaluate((el) => el.hidden), false);
}

async function disconnect(page) {
  await page.click('#hid-disconnect');
  await waitText(page, 'conn-state', table.get('conn.disconnected'));
}

// The core's text of each failure on the status line: below its sentence, or alone when it has none.
const statusLines = (page) =>
  page.locator('#status-line .status-entry.error').evaluateAll((entries) =>
    entries.map((entry) => (entry.querySelector('.status-detail') ?? entry).textContent),
  );

async function pedalListed() {
  const devices = await session.bridge.call('list_hid_devices');
  return devices.some((d) => d.vendor_id === 0x0483 && (d.product_id === 0x5750 || d.product_id === 0x572b));
}

test('the cable pulled resets the page to "reconnecting…"; Connect fails without the pedal (and stops waiting) and works once it is back', async () => {
  const page = await session.openPage();
  await connect(page);
  await session.bridge.op('sim.recall', { slot: 12 });
  await waitText(page, 'hdr-slot', '012');

  assert.equal(await session.bridge.op('sim.unplug'), null);
  try {
    await waitText(page, 'conn-state', table.get('conn.reconnecting'));
    assert.deepEqual(await connState(page), { text: table.get('conn.reconnecting'), dot: 'idle', ...offline });
    await assertReset(page);
    assert.equal(await page.locator('#hid-storage').isDisabled(), true);

    // No pedal to open: the core's refusal is the text, the dot says it failed, Connect stays.
    await page.click('#hid-connect');
    await waitText(page, 'conn-state', /^connect failed: .+/);
    const failed = await connState(page);
    assert.equal(failed.dot, 'error');
    assert.equal(failed.connect, true);
    assert.equal(failed.disconnect, false);
    assert.ok((await statusLines(page)).includes(failed.text), 'the failure shows in the status line');
    await assertReset(page);
  } finally {
    assert.equal(await session.bridge.op('sim.replug'), null);
  }
  await until(pedalListed, 'the pedal to be listed again');
  await connect(page);
  assert.deepEqual(await connState(page), { text: table.get('conn.connected'), dot: 'ok', connect: false, disconnect: true });
  await disconnect(page);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('lost device_info answers and a damaged first sync are retried and end connected', async () => {
  const page = await session.openPage();
  // The first two answers (both device_info) are lost; the first edit-buffer image fails its checksum.
  await session.bridge.op('sim.set_faults', { drop_responses: 2, bad_checksum: 0x1234 });
  await connect(page);
  await waitLog(page, /device_info failed \(attempt 1\/6\)/);
  await waitLog(page, /device_info failed \(attempt 2\/6\)/);
  await waitLog(page, /edit_buffer_read failed \[initial sync\]: /);
  await waitLog(page, /connect timing: total \d+ ms .*device_info attempts 3$/);
  assert.equal((await logLines(page)).some((l) => /initial sync, retry 2/.test(l)), false, 'one retry was enough');
  assert.equal(await page.locator('#conn-state').getAttribute('data-dot'), 'ok');
  assert.deepEqual(await statusLines(page), []);
  await session.bridge.op('sim.set_faults', {});
  await disconnect(page);
  await page.close();
});

test('a sync that never succeeds shows the failure, closes the link and keeps Connect', async () => {
  const page = await session.openPage();
  await session.bridge.op('sim.set_faults', { lose_responses: 1 });
  await page.click('#hid-connect');
  // Every answer is lost: six device_info attempts, then the sync and its five retries.
  await waitText(page, 'conn-state', /^connect failed: /, LONG_WAIT_MS);
  const { text: failure, ...look } = await connState(page);
  assert.deepEqual(look, { dot: 'error', ...offline });
  await waitLog(page, /edit_buffer_read failed \[initial sync, retry 5\]/);
  assert.ok((await statusLines(page)).includes(failure));
  await assertReset(page);
  assert.equal(await page.locator('#hid-storage').isDisabled(), true);
  await assert.rejects(session.bridge.call('status_read'), /not connected/);

  await session.bridge.op('sim.set_faults', {});
  await connect(page);
  await disconnect(page);
  assert.deepEqual(page.errors, []);
  await page.close();
});

// The frame counter of the developer drawer: scope frames since Connect.
const vizCount = async (page) => Number.parseInt((await page.locator('#viz-count').textContent()) ?? '0', 10);
const stallLines = async (page) => (await logLines(page)).filter((l) => /stalled: no frame for 10 s, subscribing again$/.test(l));

test('the watchdog subscribes both streams again after 10 s without frames, once per stall', async () => {
  const page = await session.openPage();
  // The page's clock, so the ten seconds pass at once.
  await page.clock.install();
  await page.reload();
  await page.locator('#app-version').filter({ hasText: /^v\d/ }).waitFor();
  await connect(page);
  await until(async () => (await vizCount(page)) > 0, 'scope frames');

  await session.bridge.op('sim.stall_streams', { on: true });
  // Frames already on their way still arrive; then the count stands.
  await until(async () => {
    const before = await vizCount(page);
    await pause(300);
    return (await vizCount(page)) === before;
  }, 'the scope frames to stop');
  await page.clock.fastForward(8000);
  assert.deepEqual(await stallLines(page), [], 'not stalled before 10 s');
  await page.clock.fastForward(3000);
  await waitLog(page, /stream 0 \(scope\) stalled/);
  await waitLog(page, /stream 2 \(telemetry\) stalled/);
  assert.equal((await stallLines(page)).length, 2);
  // The stalled streams' timers started over: the next second finds nothing to do.
  await page.clock.fastForward(2000);
  assert.equal((await stallLines(page)).length, 2);
  assert.equal((await logLines(page)).some((l) => l.includes('stream_subscribe failed')), false);

  await session.bridge.op('sim.stall_streams', { on: false });
  const stalledAt = await vizCount(page);
  await until(async () => (await vizCount(page)) > stalledAt, 'frames again');
  await disconnect(page);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('older firmware without status_read, bank table and global settings still connects and edits', async () => {
  const page = await session.openPage();
  await connect(page);
  const current = await page.evaluate(() => localStorage.getItem('hid.lastFw'));
  assert.match(current, /^\d+\.\d+\.\d+$/);
  await disconnect(page);

  assert.equal(await session.bridge.op('sim.set_firmware', { version: 'old' }), '1.2.3');
  try {
    await connect(page);
    assert.equal(await page.evaluate(() => localStorage.getItem('hid.lastFw')), '1.2.3');
    await waitLog(page, /^\S+ {2}status_read failed/);
    await waitLog(page, /^\S+ {2}bank_assign_read failed/);
    await waitLog(page, /^\S+ {2}param_get of the global settings failed/);
    // The failures of commands this firmware lacks are the page's own business: nothing for the user to read.
    assert.deepEqual(await statusLines(page), []);
    // Its scope frames carry no status bits: the pedal reads as engaged, so the sound is editable at once.
    await until(async () => (await vizCount(page)) > 0, 'scope frames');
    assert.equal(await page.locator('#editor').getAttribute('data-view'), 'normal');
    assert.equal(await page.locator('#standby-note').isVisible(), false);
    // A recall still shows its slot: the preset change is announced on every firmware.
    await session.bridge.op('sim.recall', { slot: 5 });
    await waitText(page, 'hdr-slot', '005');
    assert.equal(await page.locator('#hid-storage').isDisabled(), false);
    await disconnect(page);
  } finally {
    assert.equal(await session.bridge.op('sim.set_firmware', { version: current }), current);
  }
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('the sample-editing screen on the pedal pauses the sound and its saving; leaving it brings the sound back', async () => {
  const page = await session.openPage();
  await connect(page);
  await session.bridge.op('sim.recall', { slot: 4 });
  await waitText(page, 'hdr-slot', '004');
  const view = () => page.locator('#editor').getAttribute('data-view');
  await until(async () => (await view()) === 'normal', 'the normal view');
  const saving = async () => Promise.all(['hdr-save', 'hdr-saveas', 'hdr-setdef'].map((id) => page.locator(`#${id}`).isDisabled()));
  assert.deepEqual(await saving(), [false, false, false]);

  const panel = await session.bridge.op('sim.set_sample_editing', { on: true });
  assert.equal(panel.sample_editing, true);
  // The pedal tells it only in the status bits of its scope frames.
  await until(async () => (await view()) === 'sample', 'the sample-editing view');
  assert.equal(await page.locator('#sample-note').isVisible(), true);
  assert.equal(await page.locator('#standby-note').isVisible(), false);
  assert.deepEqual(await saving(), [true, true, true]);

  await session.bridge.op('sim.set_sample_editing', { on: false });
  await waitLog(page, /PRESET_CHANGE slot=4 cause=0/);
  await until(async () => (await view()) === 'normal', 'the normal view again');
  assert.deepEqual(await saving(), [false, false, false]);
  await disconnect(page);
  assert.deepEqual(page.errors, []);
  await page.close();
});

async function enterStorage(page) {
  await page.click('#nav-storage');
  await page.click('#hid-storage');
  await waitText(page, 'conn-state', /^storage mode \(/);
  await waitShown(page, 'busy-overlay', false);
}

test('a drive that never mounts after the switch says so in orange; the pedal plugged back in mounts it', async () => {
  const page = await session.openPage();
  await page.clock.install();
  await page.reload();
  await page.locator('#app-version').filter({ hasText: /^v\d/ }).waitFor();
  await connect(page);
  // The page's time stands while the cable is pulled, so no poll of the page sees the drive come and go.
  await page.click('#nav-storage');
  await page.clock.pauseAt((await page.evaluate(() => Date.now())) + 1000);
  await page.click('#hid-storage');
  await until(async () => (await text(page, 'conn-state')) === table.get('conn.storage_switching'), 'the switch');
  assert.equal(await page.locator('#busy-overlay').isVisible(), true);
  await session.bridge.op('sim.unplug');
  try {
    await until(async () => (await session.bridge.call('msc_status')) === null, 'the drive to be gone');
    await page.clock.resume();

    await waitText(page, 'conn-state', table.get('conn.storage_mount_missing'), LONG_WAIT_MS);
    assert.deepEqual(await connState(page), { text: table.get('conn.storage_mount_missing'), dot: 'storage', ...offline });
    await waitShown(page, 'busy-overlay', false);
    assert.ok((await statusLines(page)).includes(table.get('conn.storage_mount_missing')));
    await assertReset(page);
  } finally {
    // Back in, the pedal is still a drive: the mount poll finds it, and Connect ejects it first.
    await session.bridge.op('sim.replug');
  }
  await waitText(page, 'conn-state', /^storage mode \(/);
  // STORAGE offers Done in place of Connect; the header's Connect is there on the other pages.
  assert.equal(await page.locator('#hid-connect').isVisible(), false);
  await page.click('#nav-edit');
  await connect(page);
  await waitShown(page, 'busy-overlay', false);
  await disconnect(page);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('a pedal that does not come back after the eject says so, the overlay closes, and it is connected once it is back', async () => {
  const page = await session.openPage();
  await connect(page);
  await enterStorage(page);
  await session.bridge.op('sim.set_restart_time', { ms: 6000 });
  try {
    await page.click('#storage-done');
    await waitText(page, 'conn-state', table.get('conn.storage_eject_wait'));
    // The pedal is restarting; with the cable out it never shows up on HID again.
    await session.bridge.op('sim.unplug');
    assert.equal((await connState(page)).dot, 'storage');
    assert.equal(await page.locator('#busy-overlay').isVisible(), true);
    await waitText(page, 'conn-state', table.get('conn.hid_missing'), LONG_WAIT_MS);
    assert.deepEqual(await connState(page), { text: table.get('conn.hid_missing'), dot: 'error', ...offline });
    await waitShown(page, 'busy-overlay', false);
    assert.ok((await statusLines(page)).includes(table.get('conn.hid_missing')));
    // The storage state was left at the eject: back on EDIT, the STORAGE page idle again.
    assert.equal(await page.locator('#editor').isVisible(), true);
    assert.equal(await page.locator('#storage-idle').evaluate((el) => el.hidden), false);
    await assertReset(page);
  } finally {
    await session.bridge.op('sim.set_restart_time', { ms: 1500 });
    await session.bridge.op('sim.replug');
  }
  // Back on HID, the pedal is found by the page's own poll and connected, as the text promised.
  await waitText(page, 'conn-state', table.get('conn.connected'), LONG_WAIT_MS);
  await waitLog(page, /the pedal is back on USB: connecting$/);
  await disconnect(page);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('undo keys: Ctrl+Y redoes; fields with their own undo keep the keys; every dialog blocks them', async () => {
  const page = await session.openPage();
  await connect(page);
  const undoLines = async () => (await logLines(page)).filter((l) => / (undo|redo) requested \(key\)$/.test(l)).length;

  await page.locator('body').click({ position: { x: 5, y: 600 } });
  await page.keyboard.press('Control+y');
  await waitLog(page, /redo requested \(key\)$/);
  assert.equal(await undoLines(), 1);

  // Fields of the EDIT page, made for the test: those with an undo of their own keep the keys, the others don't.
  await page.evaluate(() => {
    const holder = document.createElement('div');
    holder.id = 'e2e-fields';
    holder.innerHTML =
      '<input id="f-text" type="text"><input id="f-search" type="search"><textarea id="f-area"></textarea>' +
      '<div id="f-edit" contenteditable="true"></div><input id="f-check" type="checkbox"><input id="f-range" type="range">';
    document.getElementById('editor').prepend(holder);
  });
  for (const [id, ownUndo] of [['f-text', true], ['f-search', true], ['f-area', true], ['f-edit', true], ['f-check', false], ['f-range', false]]) {
    await page.focus(`#${id}`);
    const before = await undoLines();
    for (const key of ['Control+z', 'Control+Shift+z', 'Control+y']) await page.keyboard.press(key);
    assert.equal(await undoLines(), ownUndo ? before : before + 3, id);
  }
  // The text field's own undo took back the typing.
  await page.focus('#f-text');
  await page.keyboard.type('ab');
  await page.keyboard.press('Control+z');
  assert.notEqual(await page.locator('#f-text').inputValue(), 'ab');
  await page.evaluate(() => document.getElementById('e2e-fields').remove());

  // Every dialog blocks them, with the focus anywhere.
  for (const id of ['saveas-modal', 'restore-modal', 'drop-kind-modal', 'update-modal']) {
    await page.evaluate((d) => {
      document.getElementById(d).hidden = false;
    }, id);
    const before = await undoLines();
    await page.keyboard.press('Control+z');
    await page.keyboard.press('Control+y');
    assert.equal(await undoLines(), before, id);
    await page.evaluate((d) => {
      document.getElementById(d).hidden = true;
    }, id);
  }
  await disconnect(page);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('the confirmation closes on Cancel, on its background and on a recall at the pedal', async () => {
  const page = await session.openPage();
  await connect(page);
  for (const close of ['cancel', 'background', 'recall']) {
    await page.click('#hdr-setdef');
    await waitShown(page, 'confirm-modal');
    if (close === 'cancel') await page.click('#confirm-cancel');
    else if (close === 'background') await page.locator('#confirm-modal').click({ position: { x: 5, y: 5 } });
    else await session.bridge.op('sim.recall', { slot: 9 });
    await waitShown(page, 'confirm-modal', false);
  }
  await waitText(page, 'hdr-slot', '009');
  await waitLog(page, /PRESET_CHANGE slot=9 cause=0 \(operation on the pedal\)/);
  const recalled = await session.bridge.call('preset_meta_read', { slot: 9 });
  await page.waitForFunction((name) => document.getElementById('hdr-name').value === name, recalled.name);
  await disconnect(page);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('connected, every page shows the table texts: marked elements, tooltips set at run time, no raw key', async () => {
  const page = await session.openPage();
  await connect(page);
  await session.bridge.op('sim.recall', { slot: 1 });
  await waitText(page, 'hdr-slot', '001');
  for (const p of ['edit', 'library', 'storage', 'firmware']) {
    await page.click(`#nav-${p}`);
    const found = await page.evaluate(() => {
      const marked = [...document.querySelectorAll('[data-i18n], [data-i18n-title], [data-i18n-ph]')].flatMap((el) => {
        const name = el.id || el.outerHTML.slice(0, 60);
        return [
          ['data-i18n', el.textContent],
          ['data-i18n-title', el.getAttribute('title')],
          ['data-i18n-ph', el.getAttribute('placeholder')],
        ].flatMap(([attribute, shown]) => (el.hasAttribute(attribute) ? [{ name, key: el.getAttribute(attribute), shown }] : []));
      });
      const visible = [];
      const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
      while (walker.nextNode()) {
        const parent = walker.currentNode.parentElement;
        const shown = walker.currentNode.textContent.trim();
        if (parent && shown && parent.checkVisibility()) visible.push(shown);
      }
      for (const el of document.querySelectorAll('[title], [placeholder]')) {
        if (!el.checkVisibility()) continue;
        for (const a of ['title', 'placeholder']) if (el.getAttribute(a)) visible.push(el.getAttribute(a));
      }
      return { marked, visible };
    });
    for (const { name, key, shown } of found.marked) {
      assert.ok(table.has(key), `${name}: ${key} is not in the table`);
      assert.notEqual(shown?.trim() ?? '', '', `${name}: empty text for ${key}`);
      assert.equal(shown, table.get(key), `${name} on ${p}`);
    }
    const raw = found.visible.filter((s) => table.has(s) || /^[a-z]+(\.[a-z0-9_]+)+$/.test(s) || /\{[a-z]+\}/.test(s));
    assert.deepEqual(raw, [], `raw keys or unfilled placeholders on ${p}`);
  }
  // The header's tooltips that the page sets while connected.
  await page.click('#nav-edit');
  assert.equal(await page.locator('#hdr-slot').getAttribute('title'), table.get('hdr.slot.title'));
  assert.equal(await page.locator('#hdr-save').getAttribute('title'), table.get('hdr.overwrite.title'));
  assert.equal(await page.locator('#conn-state').getAttribute('title'), table.get('conn.connected'));
  await disconnect(page);
  await page.close();
});
