// Restore points seen from the page: the History view of a slot after an Overwrite, its Restore and Load, and
// the status line's "Undo" of a slot write. One app and one page for the file; the tests run in order.

import assert from 'node:assert/strict';
import { renameSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';

import { connect, startSession, waitLog, waitShown, waitText } from '../lib/session.mjs';

const NAME_OFFSET = 180;
const NAME_LENGTH = 40;
const SLOT = 1;
const COMP = 1; // INPUT COMP, 0–127
const WAIT = { timeout: 60_000, polling: 50 };

let session;
let page;

const call = (cmd, args) => session.bridge.call(cmd, args);
const sim = (op, args) => session.bridge.op(`sim.${op}`, args);
const slotImage = async (slot) => (await call('preset_read', { slot })).vps;
const withName = (vps, name) => {
  const out = [...vps];
  for (let i = 0; i < NAME_LENGTH; i++) out[NAME_OFFSET + i] = name.charCodeAt(i) || 0;
  return out;
};
const historyRows = () => page.locator('#history-list .history-row');

async function waitImage(slot, expected, what) {
  const deadline = Date.now() + WAIT.timeout;
  for (;;) {
    const now = await slotImage(slot);
    if (JSON.stringify(now) === JSON.stringify(expected)) return;
    if (Date.now() > deadline) assert.fail(`${what}: slot ${slot} holds something else`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

// The header's Overwrite of the sound being edited, with the knob at `value`.
async function overwriteWith(value) {
  await sim('turn_knob', { id: COMP, value });
  await waitShown(page, 'hdr-dirty');
  await page.click('#hdr-save');
  await waitShown(page, 'confirm-modal');
  await page.click('#confirm-ok');
  await waitShown(page, 'hdr-dirty', false);
}

before(async () => {
  session = await startSession();
  page = await session.openPage();
  await connect(page);
  await call('preset_write', { slot: SLOT, vps: withName(await slotImage(SLOT), 'FIRST') });
  await sim('recall', { slot: SLOT });
  await waitText(page, 'hdr-slot', '001');
});

after(async () => {
  assert.deepEqual(page?.errors ?? [], []);
  await session?.stop();
});

test('after an Overwrite, History shows the version replaced and Restore brings it back byte for byte', async () => {
  const first = await slotImage(SLOT);
  await overwriteWith(first[COMP] === 90 ? 91 : 90);
  const second = await slotImage(SLOT);
  assert.notDeepEqual(second, first);

  await page.click('#hdr-slot');
  await waitShown(page, 'history-modal');
  await waitText(page, 'history-title', 'History — slot 001');
  const row = historyRows().first();
  await page.waitForFunction(() => document.querySelector('#history-list .history-diff')?.textContent !== '…', null, WAIT);
  assert.equal(await row.locator('.history-cause').textContent(), 'Overwrite');
  assert.equal(await row.locator('.row-name').textContent(), 'FIRST');
  assert.match((await row.locator('.history-when').textContent()) ?? '', /^today \d\d:\d\d$/);
  assert.equal(await row.locator('.history-diff').textContent(), '1 parameter differs');

  const restore = row.locator('.history-restore');
  await restore.click();
  await waitText(page, 'history-confirm-label', 'Press again to overwrite slot 001');
  assert.equal(await restore.getAttribute('class'), 'history-restore armed');
  await restore.click();
  await waitImage(SLOT, first, 'the restored version');
  // The view is read afresh: the version just replaced by the restore is now the newest.
  await page.waitForFunction(
    () => document.querySelector('#history-list .history-cause')?.textContent === 'Restore of an earlier version',
    null,
    WAIT,
  );
  await page.click('#history-close');
  await waitShown(page, 'history-modal', false);
});

test("Load puts a version into the editor as an unsaved sound; the slot stays as it is", async () => {
  const held = await slotImage(SLOT);
  // The restore left the editor holding the overwritten sound: recalled again, it holds the slot's.
  await sim('recall', { slot: SLOT });
  await waitShown(page, 'hdr-dirty', false);
  await page.click('#hdr-slot');
  await waitShown(page, 'history-modal');
  // The newest version is the one the restore replaced: the overwritten sound.
  const row = historyRows().first();
  await page.waitForFunction(() => !document.querySelector('#history-list .history-load')?.disabled, null, WAIT);
  const version = await call('history_read', { hash: await row.getAttribute('data-before') });
  await row.locator('.history-load').click();
  await waitShown(page, 'history-modal', false);
  await waitShown(page, 'hdr-dirty');
  assert.deepEqual(await call('edit_buffer_read'), version.vps);
  assert.deepEqual(await slotImage(SLOT), held);
  await page.keyboard.press('Control+z');
  await waitShown(page, 'hdr-dirty', false);
});

test('the status line offers Undo after a slot write, which writes back what the slot held', async () => {
  const before_ = await slotImage(SLOT);
  await overwriteWith(before_[COMP] === 40 ? 41 : 40);
  assert.notDeepEqual(await slotImage(SLOT), before_);
  const undo = page.locator('#status-line .status-action').last();
  await undo.waitFor({ state: 'visible', timeout: WAIT.timeout });
  assert.equal(await undo.textContent(), 'Undo');
  await undo.click();
  await waitImage(SLOT, before_, 'the undone write');
  await waitText(page, 'status-line', /Slot 001 is back as it was\./);
  await waitLog(page, /UNDO slot 1/);
});

test('the firmware safety net: a verified backup before storage mode, and the slots an update changed reported with Show', async () => {
  const setsBefore = (await call('backup_list')).map((s) => s.dir_name);
  // The version loaded by the test before is still unsaved: leaving it asks first.
  const unsaved = await page.locator('#hdr-dirty').isVisible();
  await page.click('#nav-firmware');
  await page.click('#hid-storage-fw');
  if (unsaved) {
    await waitShown(page, 'confirm-modal');
    await page.click('#confirm-alt');
  }
  await waitText(page, 'busy-text', /^Backing up all slots before the firmware update…/);
  await page.locator('#fw-band:not([hidden])').waitFor({ state: 'attached', timeout: WAIT.timeout });
  const added = (await call('backup_list')).filter((s) => !setsBefore.includes(s.dir_name));
  assert.equal(added.length, 1);
  assert.match(added[0].dir_name, /^\d{8}_\d{6} before firmware update$/);
  await waitText(page, 'status-line', new RegExp(`All 128 slots backed up and verified: ${added[0].dir_name}`));

  // The "install": another version, and one slot changed as an update moving a parameter might.
  await sim('set_firmware', { version: '1.9.0' });
  await sim('corrupt_slot', { slot: SLOT, offset: COMP });
  assert.ok(await call('msc_eject'));
  await waitText(page, 'conn-state', 'connected');
  const report = page.locator('#status-line .status-entry', { hasText: /^firmware \d+\.\d+\.\d+ → 1\.9\.0: / });
  await report.waitFor({ state: 'visible', timeout: WAIT.timeout });
  assert.match((await report.textContent()) ?? '', /^firmware \d+\.\d+\.\d+ → 1\.9\.0: slots 001 changedShow$/);
  await waitLog(page, /firmware \d+\.\d+\.\d+ → 1\.9\.0: slots 001 changed/);

  await report.locator('.status-action').click();
  await waitShown(page, 'restore-modal');
  await waitText(page, 'restore-title', `Restore — ${added[0].dir_name}`);
  const marked = page.locator('#restore-list .restore-row.marked');
  await marked.first().waitFor({ state: 'visible', timeout: WAIT.timeout });
  assert.equal(await marked.count(), 1);
  assert.match((await marked.textContent()) ?? '', /^001/);
  await waitText(page, 'restore-confirm-label', /^Restore to slot 1 /);
  await page.click('#restore-cancel');
  await waitShown(page, 'restore-modal', false);
});

test('when the backup before storage mode cannot be taken, the page says so and asks; Cancel leaves the pedal as it is', async () => {
  // A file where the backups folder should be: the set cannot be written.
  const backups = join(session.app.appData, 'library', 'backups');
  renameSync(backups, `${backups}.aside`);
  writeFileSync(backups, '');
  try {
    await page.click('#nav-firmware');
    await page.click('#hid-storage-fw');
    await waitShown(page, 'confirm-modal');
    await waitText(page, 'confirm-msg', /^The backup of all slots before the firmware update could not be taken: .+\. Go on without it\?/);
    assert.equal(await page.locator('#confirm-ok').textContent(), 'Go on without a backup');
    await page.click('#confirm-cancel');
    await waitShown(page, 'confirm-modal', false);
    assert.equal((await call('msc_status'))?.mount ?? null, null);
    await waitText(page, 'conn-state', 'connected');
  } finally {
    rmSync(backups);
    renameSync(`${backups}.aside`, backups);
  }
});
