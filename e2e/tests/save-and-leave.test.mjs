// Where the sound goes and what the page says while it goes there, against the virtual pedal: Save As moves the
// pedal to the slot saved into (history kept), leaving an unsaved sound asks first, Restore ALL finishes in view
// as one operation, and the slot picker opens from the slots already read. One app and one page for the file;
// the tests run in order.

import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';

import { connect, startSession, text, waitText } from '../lib/session.mjs';

const WAIT = { timeout: 60_000, polling: 50 };
const COMP = 1; // INPUT COMP, 0–127
const BYPASSED = 4;
const ACTIVE_SWITCH = 3;

let session;
let page;

const call = (cmd, args) => session.bridge.call(cmd, args);
const sim = (op, args) => session.bridge.op(`sim.${op}`, args);
const knobValue = async (id) => (await call('param_get', { ids: [id] }))[0].value;
const knob = (id) => page.locator(`#edit-body .on-card[data-id="${id}"] .knob`);
const slotText = (slot) => String(slot).padStart(3, '0');
// Requests the pedal received of one TYPE ("0x10" PRESET_META_READ, "0x11" PRESET_READ) since it started.
const requests = async (type) => (await sim('request_counts'))[type] ?? 0;
const waitFor = (fn, arg) => page.waitForFunction(fn, arg, WAIT);
const dirtyShown = (shown) => waitFor((want) => document.getElementById('hdr-dirty')?.hidden === !want, shown);
const headerSlot = (slot) => waitFor((want) => document.getElementById('hdr-slot')?.textContent === want, slotText(slot));

async function showEdit() {
  await page.click('#nav-edit');
  await page.locator('#bank-band').waitFor({ state: 'visible', timeout: 20_000 });
}

async function recall(slot) {
  await sim('recall', { slot });
  await headerSlot(slot);
  await dirtyShown(false);
}

// An edit on screen: COMP one step up, which the history records.
async function editOnScreen() {
  const before_ = await knobValue(COMP);
  await knob(COMP).focus();
  await page.keyboard.press(before_ < 127 ? 'ArrowUp' : 'ArrowDown');
  await dirtyShown(true);
  await pedalHolds(COMP, (v) => v !== before_);
  return before_;
}

// Polls the pedal until the parameter's value passes `ok`.
async function pedalHolds(id, ok) {
  const deadline = Date.now() + 10_000;
  let value = await knobValue(id);
  while (!ok(value) && Date.now() < deadline) {
    await new Promise((r) => setTimeout(r, 50));
    value = await knobValue(id);
  }
  assert.ok(ok(value), `parameter ${id} holds ${value}`);
}

async function saveAsInto(slot) {
  await page.click('#hdr-saveas');
  await waitText(page, 'saveas-status', 'Click a row to select', 60_000);
  await page.locator(`#saveas-list [data-key="${slot}"]`).click();
  await page.click('#saveas-write');
  await page.locator('#saveas-modal').waitFor({ state: 'hidden' });
}

async function confirmShown() {
  await page.locator('#confirm-modal').waitFor({ state: 'visible', timeout: 20_000 });
  return {
    msg: await text(page, 'confirm-msg'),
    buttons: await page.locator('#confirm-modal .modal-actions button:visible').allTextContents(),
    focused: await page.evaluate(() => document.activeElement?.id ?? null),
  };
}

before(async () => {
  session = await startSession();
  page = await session.openPage();
  await connect(page);
  await showEdit();
});

after(async () => {
  assert.deepEqual(page?.errors ?? [], []);
  await session?.stop();
});

test('Save As into another slot plays that slot: its number, no unsaved mark, Overwrite aims at it, the history stays', async () => {
  await sim('press_footswitch', { switch: 'R' });
  await recall(1);
  const was = await editOnScreen();
  const sound = await call('edit_buffer_read');
  await saveAsInto(6);
  await headerSlot(6);
  await dirtyShown(false);
  assert.deepEqual((await call('preset_read', { slot: 6 })).vps, sound);
  const status = await call('status_read');
  assert.equal(status.slot, 6);
  assert.equal(status.state & ACTIVE_SWITCH, 2, 'still on the R footswitch');
  assert.equal(status.state & BYPASSED, 0, 'still engaged');

  // Overwrite now asks about slot 6, not the slot the sound came from.
  await page.click('#hdr-save');
  assert.equal((await confirmShown()).msg, 'Overwrite slot 006?');
  await page.click('#confirm-cancel');

  // One undo step back is the sound before the edit; against slot 6 that is unsaved.
  assert.equal(await page.locator('#edit-undo').isDisabled(), false);
  await page.click('#edit-undo');
  await pedalHolds(COMP, (v) => v === was);
  await dirtyShown(true);

  // Bypassed, the pedal stays bypassed after the move.
  await recall(1);
  await sim('set_bypass', { on: true });
  await page.locator('#bank-bypass').waitFor({ state: 'visible', timeout: 20_000 });
  await editOnScreen();
  await saveAsInto(7);
  await headerSlot(7);
  await dirtyShown(false);
  await page.locator('#bank-bypass').waitFor({ state: 'visible', timeout: 20_000 });
  assert.equal((await call('status_read')).state & BYPASSED, BYPASSED);
  await sim('set_bypass', { on: false });
});

test('leaving an unsaved sound asks first: Cancel and Escape stay, Discard goes on, Save first saves and goes on', async () => {
  await recall(1);
  await sim('turn_knob', { id: COMP, value: ((await knobValue(COMP)) + 9) % 128 });
  await dirtyShown(true);
  const name = await page.inputValue('#hdr-name');

  // Storage mode: the dialog names the sound; Escape and Cancel leave everything as it was.
  await page.click('#nav-storage');
  await page.click('#hid-storage');
  const asked = await confirmShown();
  assert.equal(asked.msg, `“${name}” has changes that are not saved. Save them before going on?`);
  assert.deepEqual(asked.buttons, ['Cancel', 'Discard', 'Save first']);
  assert.equal(asked.focused, 'confirm-ok', 'the default button is the one on the right');
  await page.keyboard.press('Escape');
  await page.locator('#confirm-modal').waitFor({ state: 'hidden' });
  await page.click('#hid-storage');
  await confirmShown();
  await page.click('#confirm-cancel');
  await page.locator('#confirm-modal').waitFor({ state: 'hidden' });
  assert.equal(await text(page, 'conn-state'), 'connected');

  // Load of a library entry, discarding the edit.
  const saved = await call('library_save', { vps: (await call('preset_read', { slot: 2 })).vps, name: 'LEAVE TEST' });
  const file = saved.split('/').at(-1);
  await page.click('#nav-library');
  await page.click('#lib-refresh');
  await page.locator(`#lib-list [data-key="${file}"]`).click();
  await page.click('#lib-load');
  await confirmShown();
  await page.click('#confirm-alt');
  await waitFor(() => document.getElementById('hdr-slot')?.textContent === 'LIB');
  assert.deepEqual(await call('edit_buffer_read'), (await call('preset_read', { slot: 2 })).vps);

  // A footswitch pressed here with the loaded sound edited: Save first overwrites the file, then the switch plays.
  await showEdit();
  await sim('turn_knob', { id: COMP, value: ((await knobValue(COMP)) + 3) % 128 });
  await dirtyShown(true);
  const edited = await call('edit_buffer_read');
  const table = await call('bank_assign_read');
  await page.locator('.bank-fs-button').nth(0).click();
  await confirmShown();
  await page.click('#confirm-ok');
  await headerSlot(table.assigns[table.current_bank * 3 + 1]);
  assert.deepEqual([...readFileSync(join(session.app.appData, 'library', file))], edited);
});

test('Restore ALL finishes in view: Close and Escape wait, progress counts n / total, the outcome stays; one operation', async () => {
  await recall(1);
  await page.click('#nav-library');
  await page.click('#backup-all');
  await waitText(page, 'backup-status', /^OK → \d{8}_\d{6} — 128 slots, verified$/, 120_000);
  const stamp = (await text(page, 'backup-status')).match(/\d{8}_\d{6}/)[0];

  // Unsaved: the restore asks first; Discard goes on.
  await sim('turn_knob', { id: COMP, value: ((await knobValue(COMP)) + 5) % 128 });
  await dirtyShown(true);
  await page.locator('.backup-row', { hasText: stamp }).locator('.backup-restore').click();
  await waitText(page, 'restore-status', 'Pick a slot to restore — this overwrites that slot on the pedal');
  await sim('set_faults', { delay_ms: 40 });
  try {
    await page.click('#restore-all');
    await page.click('#restore-all');
    await confirmShown();
    // Escape cancels the question alone: the restore dialog under it stays.
    await page.keyboard.press('Escape');
    await page.locator('#confirm-modal').waitFor({ state: 'hidden' });
    assert.equal(await page.locator('#restore-modal').isVisible(), true);
    await page.click('#restore-all');
    await page.click('#restore-all');
    await confirmShown();
    await page.click('#confirm-alt');
    await waitText(page, 'restore-status', /^restoring \d+ \/ 128…$/, 120_000);
    assert.equal(await page.locator('#restore-cancel').isDisabled(), true);
    await page.keyboard.press('Escape');
    await page.mouse.click(5, 5);
    assert.equal(await page.locator('#restore-modal').isVisible(), true, 'neither Escape nor the background closes it');
    await waitText(page, 'restore-status', /^Done: \d+ restored/, 120_000);
  } finally {
    await sim('set_faults', {});
  }
  const outcome = await text(page, 'restore-status');
  assert.equal(await page.locator('#restore-modal').isVisible(), true);
  assert.equal(await text(page, 'restore-cancel'), 'Close');
  assert.equal(await page.locator('#restore-cancel').isDisabled(), false);
  assert.match(await text(page, 'status-line'), new RegExp(`Restore ALL ${stamp}: ${outcome}`));

  const restored = Number(outcome.match(/^Done: (\d+) restored/)[1]);
  const ops = (await call('history_list', { target: null }))
    .filter((e) => e.cause === 'preset_write' && e.op.startsWith('restore_all:') && e.op.endsWith(`:${stamp}`))
    .map((e) => e.op);
  assert.equal(ops.length, restored);
  assert.equal(new Set(ops).size, 1, 'every write of the run carries the same op');
  assert.match(ops[0], new RegExp(`^restore_all:[0-9a-f]{8}:${stamp}$`));
  await page.click('#restore-cancel');
  await page.locator('#restore-modal').waitFor({ state: 'hidden' });
});

test('the picker opens from the slots read on this connection, also with slow answers', async () => {
  await showEdit();
  await sim('set_faults', { delay_ms: 300 });
  try {
    for (let open = 1; open <= 2; open++) {
      const reads = [await requests('0x10'), await requests('0x11')];
      const started = Date.now();
      await page.click('#hdr-saveas');
      await waitText(page, 'saveas-status', 'Click a row to select', 5_000);
      assert.equal(await page.locator('#saveas-list .row').count(), 128);
      assert.ok(Date.now() - started < 3_000, `open ${open} took ${Date.now() - started} ms`);
      // Slot 6 shows what Save As wrote into it.
      assert.match((await page.locator('#saveas-list [data-key="6"]').textContent()) ?? '', /^006/);
      await page.click('#saveas-cancel');
      await page.locator('#saveas-modal').waitFor({ state: 'hidden' });
      assert.deepEqual([await requests('0x10'), await requests('0x11')], reads, `open ${open} read no slot`);
    }
  } finally {
    await sim('set_faults', {});
  }
});

test('Backup all reads each slot once, its image, and checks the set against the files on disk', async () => {
  await page.click('#nav-library');
  const before_ = [await requests('0x10'), await requests('0x11')];
  const last = await text(page, 'backup-status');
  // Backups are named by the second: the set of the test before must not share this one's name.
  await new Promise((r) => setTimeout(r, 1_100));
  await page.click('#backup-all');
  await waitFor(
    (was) => {
      const now = document.getElementById('backup-status')?.textContent?.trim() ?? '';
      return now !== was && /^OK → \d{8}_\d{6} — 128 slots, verified$/.test(now);
    },
    last,
  );
  // The slot names were read at connect; an empty slot's image of zeros is told apart by them.
  assert.deepEqual([(await requests('0x10')) - before_[0], (await requests('0x11')) - before_[1]], [0, 128]);
});
