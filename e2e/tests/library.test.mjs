// The LIBRARY page and the footswitch banks against the virtual pedal: transfers with their two-press
// confirmation, Rename, verified backups with the streams held off, Restore ALL with its restore points, and
// the bank grid with remote footswitches and audition. One app and one page for the file; the tests run in order
// and each leaves the pedal healed and the page on the tab it needs.

import assert from 'node:assert/strict';
import { readdirSync, readFileSync, rmSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';

import { connect, logLines, startSession, text, waitLog, waitText } from '../lib/session.mjs';

const NAME_OFFSET = 180;
const NAME_LENGTH = 40;
// The bypass bit of the pedal's status byte.
const BYPASSED = 4;
const WAIT = { timeout: 60_000, polling: 50 };
const COMP = 1; // INPUT COMP, 0–127

let session;
let page;

const libraryDir = () => join(session.app.appData, 'library');
const backupsDir = () => join(libraryDir(), 'backups');
const call = (cmd, args) => session.bridge.call(cmd, args);
const sim = (op, args) => session.bridge.op(`sim.${op}`, args);
const slotRow = (slot) => page.locator(`#slot-list [data-key="${slot}"]`);
const libRow = (file) => page.locator(`#lib-list [data-key="${file}"]`);
const knob = async (id) => (await call('param_get', { ids: [id] }))[0].value;
const slotImage = async (slot) => (await call('preset_read', { slot })).vps;
const nameOf = (vps) =>
  String.fromCharCode(...vps.slice(NAME_OFFSET, NAME_OFFSET + NAME_LENGTH).filter((b) => b !== 0)).trimEnd();
const withName = (vps, bytes) => {
  const out = [...vps];
  for (let i = 0; i < NAME_LENGTH; i++) out[NAME_OFFSET + i] = bytes[i] ?? 0;
  return out;
};
const bytesOf = (s) => Array.from(s, (c) => c.charCodeAt(0));

async function backupSets() {
  return (await call('backup_list')).map((set) => set.dir_name);
}

async function waitFor(page_, fn, arg) {
  await page_.waitForFunction(fn, arg, WAIT);
}

// The slots the pedal holds and the ones it has empty, read over the bridge.
async function slotMetas() {
  const metas = [];
  for (let slot = 0; slot < 128; slot++) metas.push(await call('preset_meta_read', { slot }));
  return metas;
}

async function showLibrary() {
  await page.click('#nav-library');
  await waitText(page, 'slots-status', '128 slots');
}

async function showEdit() {
  await page.click('#nav-edit');
  await page.locator('#bank-band').waitFor({ state: 'visible', timeout: 20_000 });
}

before(async () => {
  session = await startSession();
  page = await session.openPage();
  await connect(page);
  // A named preset in slot 1 and a nameless one in slot 2, so both kinds of row show.
  await sim('recall', { slot: 1 });
  const named = await slotImage(1);
  await call('preset_write', { slot: 2, vps: withName(named, []) });
  await showLibrary();
});

after(async () => {
  assert.deepEqual(page?.errors ?? [], []);
  await session?.stop();
});

test('the slot list shows the 128 slots, names, "(empty)" and "(unnamed)", and search ignores case', async () => {
  const metas = await slotMetas();
  const empty = metas.find((m) => !m.exists);
  assert.ok(empty, 'the factory set leaves slots empty');
  // The list was read before slot 2 lost its name: Refresh reads it again.
  await page.click('#slots-refresh');
  await waitText(page, 'slots-status', '128 slots');
  assert.equal(await page.locator('#slot-list .row').count(), 128);
  assert.match((await slotRow(2).textContent()) ?? '', /^002.*\(unnamed\)/);
  assert.match((await slotRow(empty.slot).textContent()) ?? '', /\(empty\)/);
  assert.match((await slotRow(1).textContent()) ?? '', new RegExp(metas[1].name.replace(/[^A-Z0-9]/g, '.')));

  await page.fill('#slot-search', metas[1].name.toLowerCase());
  const shown = await page.locator('#slot-list .row:not([hidden])').evaluateAll((rows) => rows.map((r) => r.dataset.key));
  assert.ok(shown.includes('1'), `slot 1 is found by its name in lower case (${shown.join(',')})`);
  assert.ok(!shown.includes(String(empty.slot)));
  await page.fill('#slot-search', '');
  assert.equal(await page.locator('#slot-list .row:not([hidden])').count(), 128);
});

test('a name read that fails once is tried again; one that keeps failing stops the list and says where', async () => {
  // The next request is refused once: the listing's retry reads that slot again and the list completes.
  await sim('set_faults', { status: 3 });
  await page.click('#slots-refresh');
  await waitText(page, 'slots-status', '128 slots', 60_000);
  assert.equal(await page.locator('#slot-list .row').count(), 128);
  await waitLog(page, /preset_meta_read \d+ failed \(try 1 of 2\), trying again: device returned Busy$/);

  // Every answer lost part-way through: the list stops at the first slot in order that could not be read.
  await page.click('#slots-refresh');
  await waitText(page, 'slots-status', /^(2\d|[3-9]\d|1[01]\d)\/128…$/, 60_000);
  await sim('set_faults', { lose_responses: 1 });
  try {
    await waitText(page, 'slots-status', /^failed at \d+$/, 60_000);
  } finally {
    await sim('set_faults', {});
  }
  const failedAt = Number((await text(page, 'slots-status')).replace('failed at ', ''));
  assert.ok(await page.locator('#slots-status.failed').isVisible());
  assert.match((await page.getAttribute('#slots-status', 'title')) ?? '', /^no response to request 0x10 \(SEQ \d+\) within 500ms$/);
  // The rows before it stay; nothing after it is listed.
  const keys = await page.locator('#slot-list .row').evaluateAll((rows) => rows.map((r) => Number(r.dataset.key)));
  assert.deepEqual(keys, Array.from({ length: failedAt }, (_, i) => i));
  await waitLog(page, new RegExp(`preset_meta_read ${failedAt} failed: no response`));

  // Healed, Refresh lists them all again.
  await page.click('#slots-refresh');
  await waitText(page, 'slots-status', '128 slots', 60_000);
  assert.ok(!(await page.locator('#slots-status.failed').isVisible()));
});

test('a reconnect while the slots are listed lists them afresh from the pedal it connected to', async () => {
  const before = await slotImage(0);
  // Slow answers keep the listing running across Disconnect; meanwhile slot 0 gets another name.
  await sim('set_faults', { delay_ms: 40 });
  await page.click('#slots-refresh');
  try {
    await waitText(page, 'slots-status', /^[1-9]\d*\/128…$/, 60_000);
    await page.click('#hid-disconnect');
    await waitText(page, 'conn-state', 'disconnected');
  } finally {
    await sim('set_faults', {});
  }
  await call('connect', {});
  await call('preset_write', { slot: 0, vps: withName(before, bytesOf('RENAMED WHILE AWAY')) });
  try {
    await connect(page);
    await waitText(page, 'slots-status', '128 slots', 60_000);
    assert.match((await slotRow(0).textContent()) ?? '', /^000RENAMED WHILE AWAY/);
    assert.equal(await page.locator('#slot-list .row').count(), 128);
  } finally {
    await call('preset_write', { slot: 0, vps: before });
  }
  await page.click('#slots-refresh');
  await waitText(page, 'slots-status', '128 slots', 60_000);
});

test("after a reconnect the sync marks no longer trust an image read from the pedal before", async () => {
  const slot = 3;
  const image = await slotImage(slot);
  // "→ Library" reads the slot's image: its file in the library holds exactly that, so the mark says so.
  await slotRow(slot).click();
  await page.click('#xfer-to-lib');
  await waitText(page, 'lib-status', '1 item');
  const file = (await call('library_list'))[0].file_name;
  try {
    await slotRow(slot).locator('.sync-same').waitFor();
    // While the page is away the slot gets other contents under the same name and colour.
    await page.click('#hid-disconnect');
    await waitText(page, 'conn-state', 'disconnected');
    await call('connect', {});
    const changed = [...image];
    changed[COMP] = (image[COMP] + 1) % 128;
    await call('preset_write', { slot, vps: changed });
    await connect(page);
    await waitText(page, 'slots-status', '128 slots', 60_000);
    await slotRow(slot).locator('.sync-unchecked').waitFor();
    assert.equal(await slotRow(slot).locator('.sync-same').count(), 0);
  } finally {
    await call('preset_write', { slot, vps: image });
    await call('library_delete', { fileName: file });
    await page.click('#lib-refresh');
    await waitText(page, 'lib-status', '0 items');
  }
});

test('a slot goes to the library, and back into another slot on a second press within 4 s', async () => {
  const empty = (await slotMetas()).find((m) => !m.exists).slot;
  const name = (await call('preset_meta_read', { slot: 1 })).name;
  await slotRow(1).click();
  await page.click('#xfer-to-lib');
  await waitText(page, 'lib-status', '1 item');
  const file = (await call('library_list'))[0].file_name;
  const fileBytes = [...readFileSync(join(libraryDir(), file))];
  assert.deepEqual(fileBytes, await slotImage(1));

  await libRow(file).click();
  await slotRow(empty).click();
  const hint = `Write “${name}” into slot ${empty}`;
  await waitText(page, 'mgr-note', hint);
  await page.click('#xfer-to-slot');
  await waitText(page, 'mgr-note', `Press again to overwrite slot ${empty}`);
  assert.ok(await page.locator('#mgr-note.warn').isVisible());
  // Left alone, the press expires and the placement hint returns; the slot was not written.
  await waitText(page, 'mgr-note', hint, 10_000);
  assert.equal((await call('preset_meta_read', { slot: empty })).exists, false);

  const setsBefore = await backupSets();
  await page.click('#xfer-to-slot');
  await page.click('#xfer-to-slot');
  await waitFor(page, (slot) => !document.querySelector(`#slot-list [data-key="${slot}"]`)?.classList.contains('empty'), empty);
  assert.deepEqual(await slotImage(empty), fileBytes);
  assert.match((await slotRow(empty).textContent()) ?? '', new RegExp(name.replace(/[^A-Z0-9]/g, '.')));
  // What the slot held (nothing) is a restore point, not a backup set of its own.
  assert.deepEqual(await backupSets(), setsBefore);
  const [point] = await call('history_list', { target: `slot:${empty}` });
  assert.equal(point.before, null);
  assert.match(point.op, new RegExp(`^slot_from:[0-9a-f]{8}:${file.replace(/[.]/g, '[.]')}$`));
});

test('Rename left unedited keeps the name bytes; an empty name gives "PRESET"', async () => {
  // A name the box cannot show as it is: a byte outside the character set and interior spaces before padding.
  const image = withName(await slotImage(1), [...bytesOf('ODD'), 7, ...bytesOf('  X'), 32, 32]);
  await call('library_save', { vps: image, name: 'ODD' });
  await page.click('#lib-refresh');
  const entry = (await call('library_list')).find((e) => e.vps[NAME_OFFSET + 3] === 7);
  await libRow(entry.file_name).click();
  assert.equal(await page.inputValue('#lib-rename-input'), 'ODD·  X');
  await page.click('#lib-rename');
  await waitLog(page, /LIBRARY RENAME/);
  const renamed = (await call('library_list')).filter((e) => e.vps[NAME_OFFSET + 3] === 7);
  assert.equal(renamed.length, 1);
  assert.deepEqual(renamed[0].vps, image);

  await page.locator('#lib-list .row', { hasText: 'ODD' }).first().click();
  await page.fill('#lib-rename-input', '');
  await page.click('#lib-rename');
  await waitFor(page, () => [...document.querySelectorAll('#lib-list .row-name')].some((n) => n.textContent === 'PRESET'));
  const preset = (await call('library_list')).find((e) => nameOf(e.vps) === 'PRESET');
  assert.ok(preset);
  assert.deepEqual(preset.vps.slice(0, NAME_OFFSET), image.slice(0, NAME_OFFSET));
});

test('Duplicate, Load (LIB, saved as its file holds it, undone by Ctrl+Z) and Delete on a second press', async () => {
  await sim('recall', { slot: 1 });
  const slotSound = await slotImage(1);
  await waitFor(page, () => document.getElementById('hdr-slot')?.textContent === '001');
  const entries = await call('library_list');
  // The entry renamed PRESET differs from slot 1's sound by its name.
  const entry = entries.find((e) => nameOf(e.vps) === 'PRESET');
  await libRow(entry.file_name).click();
  await page.click('#lib-dup');
  await waitText(page, 'lib-status', `${entries.length + 1} items`);
  const copies = (await call('library_list')).filter((e) => nameOf(e.vps) === 'PRESET');
  assert.equal(copies.length, 2);
  assert.deepEqual(copies[0].vps, copies[1].vps);
  const copy = copies.find((e) => e.file_name !== entry.file_name);

  await libRow(entry.file_name).click();
  await page.click('#lib-load');
  await waitFor(page, () => document.getElementById('hdr-slot')?.textContent === 'LIB');
  await waitFor(page, () => document.getElementById('hdr-name')?.value === 'PRESET');
  // The sound is what the file holds: no mark, though it differs from slot 1.
  await waitFor(page, () => document.getElementById('hdr-dirty')?.hidden === true);
  assert.deepEqual(await call('edit_buffer_read'), entry.vps);
  assert.deepEqual(await slotImage(1), slotSound, 'Load wrote no slot');

  // Undo keys act on the EDIT page.
  await showEdit();
  await page.evaluate(() => (document.activeElement instanceof HTMLElement ? document.activeElement.blur() : undefined));
  await page.keyboard.press('Control+z');
  await waitFor(page, () => document.getElementById('hdr-slot')?.textContent === '001');
  await waitFor(page, () => document.getElementById('hdr-dirty')?.hidden === true);
  assert.deepEqual(await call('edit_buffer_read'), slotSound);
  await showLibrary();

  await libRow(copy.file_name).click();
  await page.click('#lib-del');
  assert.equal(await text(page, 'lib-del'), 'Press again to delete');
  assert.ok((await call('library_list')).some((e) => e.file_name === copy.file_name), 'one press deletes nothing');
  await page.click('#lib-del');
  await waitText(page, 'lib-status', `${entries.length} items`);
  const left = await call('library_list');
  assert.ok(!left.some((e) => e.file_name === copy.file_name));
  assert.ok(left.some((e) => e.file_name === entry.file_name));
});

test('＋ Save current and the picker: Save As into a slot, Save to Library and Overwrite show "Saved ✓" and close', async () => {
  await sim('recall', { slot: 1 });
  await waitFor(page, () => document.getElementById('hdr-slot')?.textContent === '001');
  // An edit on the pedal's own knob: the sound differs from slot 1.
  const before = await call('edit_buffer_read');
  await sim('turn_knob', { id: COMP, value: ((await knob(COMP)) + 17) % 128 });
  await waitFor(page, () => document.getElementById('hdr-dirty')?.hidden === false);
  const sound = await call('edit_buffer_read');
  assert.notDeepEqual(sound, before);

  const count = (await call('library_list')).length;
  await page.click('#lib-save');
  await waitText(page, 'lib-status', `${count + 1} items`);
  await waitFor(page, () => document.getElementById('hdr-slot')?.textContent === 'LIB');
  const saved = (await call('library_list')).filter((e) => JSON.stringify(e.vps) === JSON.stringify(sound));
  assert.equal(saved.length, 1, 'Save current stored the sound as it is');

  // Save As into an empty slot through the picker (the header's buttons show on the EDIT page).
  const target = (await slotMetas()).find((m) => !m.exists).slot;
  await showEdit();
  await page.click('#hdr-saveas');
  await waitText(page, 'saveas-status', 'Click a row to select', 30_000);
  assert.equal(await page.locator('#saveas-list .row').count(), 128);
  await page.locator(`#saveas-list [data-key="${target}"]`).click();
  await page.click('#saveas-write');
  await page.locator('#saveas-modal').waitFor({ state: 'hidden' });
  await waitFor(page, (slot) => !document.querySelector(`#slot-list [data-key="${slot}"]`)?.classList.contains('empty'), target);
  assert.deepEqual(await slotImage(target), sound);

  // Save to Library: "Saved ✓", then the picker closes by itself.
  await page.click('#hdr-saveas');
  await waitText(page, 'saveas-status', 'Click a row to select', 30_000);
  await page.click('#saveas-to-lib');
  await waitText(page, 'saveas-to-lib', 'Saved ✓');
  await page.locator('#saveas-modal').waitFor({ state: 'hidden', timeout: 5_000 });
  await waitText(page, 'lib-status', `${count + 2} items`);

  // The loaded file is overwritten on a second press.
  const loaded = await page.getAttribute('#hdr-slot', 'title');
  // Saved to the library, the sound is no longer unsaved; another turn of the knob makes it so again.
  await waitFor(page, () => document.getElementById('hdr-dirty')?.hidden === true);
  await sim('turn_knob', { id: COMP, value: ((await knob(COMP)) + 5) % 128 });
  await waitFor(page, () => document.getElementById('hdr-dirty')?.hidden === false);
  const edited = await call('edit_buffer_read');
  await page.click('#hdr-saveas');
  await waitText(page, 'saveas-status', 'Click a row to select', 30_000);
  const overwrite = page.locator('#saveas-overwrite-lib');
  assert.ok(await overwrite.isVisible());
  const file = ((await overwrite.textContent()) ?? '').replace(/^Overwrite /, '');
  assert.ok(loaded?.includes(file), `the button names the loaded file (${file})`);
  await overwrite.click();
  assert.notEqual(await overwrite.textContent(), 'Saved ✓');
  await overwrite.click();
  await waitText(page, 'saveas-overwrite-lib', 'Saved ✓');
  await page.locator('#saveas-modal').waitFor({ state: 'hidden', timeout: 5_000 });
  assert.deepEqual([...readFileSync(join(libraryDir(), file))], edited);
  await sim('recall', { slot: 1 });
  await showLibrary();
});

test('Backup all slots writes a verified set while the streams are held off, and they come back', async () => {
  const count = () => page.evaluate(() => Number.parseInt(document.getElementById('viz-count')?.textContent ?? '0', 10));
  await waitFor(page, () => Number.parseInt(document.getElementById('viz-count')?.textContent ?? '0', 10) > 0);
  // Slow answers stretch the run (one read a slot) past the watchdog's 10 s without frames.
  await sim('set_faults', { delay_ms: 100 });
  const before_ = await backupSets();
  const started = Date.now();
  await page.click('#backup-all');
  await waitText(page, 'backup-status', /^reading 20\/128/);
  const during = await count();
  await waitText(page, 'backup-status', /^reading 120\/128/, 120_000);
  const late = await count();
  const took = Date.now() - started;
  await waitText(page, 'backup-status', /^OK → \d{8}_\d{6} — 128 slots, verified$/, 120_000);
  await sim('set_faults', {});
  assert.ok(took > 11_000, `the run outlasted the watchdog's limit (${took} ms)`);
  // No frame arrived while the backup ran (the counter is drawn once per animation frame: allow one draw).
  assert.ok(late <= during + 2, `the streams were off during the backup (${during} frames, then ${late})`);
  assert.ok(!(await logLines(page)).some((l) => /stalled/.test(l)), 'the watchdog left the paused streams alone');
  await waitFor(page, (n) => Number.parseInt(document.getElementById('viz-count')?.textContent ?? '0', 10) > n + 5, during);

  const stamp = (await backupSets()).find((s) => !before_.includes(s));
  assert.match(stamp, /^\d{8}_\d{6}$/);
  const files = readdirSync(join(backupsDir(), stamp)).filter((f) => f.endsWith('.vps'));
  assert.equal(files.length, 128);
  for (const f of files) assert.match(f, /^slot\d{3}_[A-Za-z0-9_!-]+\.vps$/);
  const manifest = readFileSync(join(backupsDir(), stamp, 'manifest.json'), 'utf8');
  assert.match(manifest, /^\{\n {2}"created_ms"/);
  const parsed = JSON.parse(manifest);
  assert.equal(parsed.slots.length, 128);
  assert.equal(parsed.slots[2].file, 'slot002_preset.vps');
  assert.deepEqual([...readFileSync(join(backupsDir(), stamp, parsed.slots[1].file))], await slotImage(1));
});

test('Restore ALL keeps empty slots empty, shows a missing file and counts it failed, after a backup of its own', async () => {
  const metas = await slotMetas();
  const empty = metas.filter((m) => !m.exists).map((m) => m.slot);
  const stamp = (await backupSets()).find((s) => /^\d{8}_\d{6}$/.test(s));
  const manifest = JSON.parse(readFileSync(join(backupsDir(), stamp, 'manifest.json'), 'utf8'));
  rmSync(join(backupsDir(), stamp, manifest.slots[3].file));
  // Slot 4 changes after the backup: Restore ALL puts it back.
  const old4 = await slotImage(4);
  await call('preset_write', { slot: 4, vps: withName(old4, bytesOf('CHANGED')) });

  const setsBefore = await backupSets();
  await page.locator('.backup-row', { hasText: stamp }).locator('.backup-restore').click();
  await waitText(page, 'restore-status', 'Pick a slot to restore — this overwrites that slot on the pedal');
  assert.equal(await text(page, 'restore-title'), `Restore — ${stamp}`);
  const row3 = page.locator('#restore-list [data-key="3"]');
  assert.match((await row3.textContent()) ?? '', /\(file missing\)$/);
  assert.equal(await row3.getAttribute('aria-disabled'), 'true');
  const emptyRow = page.locator(`#restore-list [data-key="${empty[0]}"]`);
  assert.match((await emptyRow.textContent()) ?? '', /^\d{3}\(empty\)$/);
  assert.equal(await emptyRow.getAttribute('aria-disabled'), 'true');

  // One slot first: slot 4 gets its backed-up preset again.
  await page.locator('#restore-list [data-key="4"]').click();
  await waitText(page, 'restore-confirm-label', `Restore to slot 4 “${manifest.slots[4].name}”:`);
  await page.click('#restore-write');
  await waitText(page, 'restore-status', `Restored slot 4 “${manifest.slots[4].name}”`);
  assert.deepEqual(await slotImage(4), old4);
  await call('preset_write', { slot: 4, vps: withName(old4, bytesOf('CHANGED')) });

  await page.click('#restore-all');
  assert.equal(await text(page, 'restore-all'), 'Press again to overwrite ALL 128 slots');
  await page.click('#restore-all');
  const ready = 128 - empty.length - 1;
  await waitText(page, 'restore-status', `Done: ${ready} restored, 1 failed, ${empty.length} empty slots left as they are`, 120_000);
  assert.equal(await text(page, 'restore-cancel'), 'Close');
  assert.deepEqual(await slotImage(4), old4);
  for (const slot of empty) assert.equal((await call('preset_meta_read', { slot })).exists, false, `slot ${slot} stays empty`);
  // No backup set is taken: what the slots held just before are restore points of one operation, slot 4 with
  // its changed name among them.
  assert.deepEqual(await backupSets(), setsBefore);
  const [newest] = await call('history_list', { target: null });
  assert.match(newest.op, /^restore_all:[0-9a-f]{8}:/);
  const points = (await call('history_list', { target: null })).filter((e) => e.op === newest.op);
  assert.equal(points.length, ready);
  assert.equal(points.find((e) => e.target === 'slot:4').name, 'CHANGED');
  await page.click('#restore-cancel');
  await page.locator('#restore-modal').waitFor({ state: 'hidden' });
});

test('bank grid: an assignment leaves the bank and the sound alone; heads switch the bank', async () => {
  await sim('recall', { slot: 1 });
  await showEdit();
  const table = await call('bank_assign_read');
  assert.equal(table.current_bank, 0);
  const soundBefore = await call('status_read');
  const changes = session.bridge.events.filter((e) => e.event === 'hid://preset-change').length;

  // Bank B, switch L: display column 0, table position 3 + 1.
  await page.locator('.bank-row').nth(1).locator('.bank-cell').nth(0).click();
  await waitText(page, 'saveas-status', 'Click a row to select', 30_000);
  await page.locator('#saveas-list [data-key="5"]').click();
  assert.match((await page.locator('.bank-row').nth(1).locator('.bank-cell').nth(0).textContent()) ?? '', /^005/);
  await page.click('#saveas-write');
  await waitLog(page, /BANK_ASSIGN_WRITE OK bank=B fs=L slot=5/);
  const now = await call('bank_assign_read');
  assert.equal(now.current_bank, 0);
  assert.equal(now.assigns[4], 5);
  assert.deepEqual((await call('status_read')).slot, soundBefore.slot);
  assert.equal(session.bridge.events.filter((e) => e.event === 'hid://preset-change').length, changes);
  assert.match((await page.locator('.bank-row').nth(1).locator('.bank-cell').nth(0).textContent()) ?? '', /^005/);

  await page.locator('.bank-row').nth(2).locator('.bank-row-head').click();
  await waitFor(page, () => document.querySelectorAll('.bank-row')[2]?.classList.contains('current'));
  assert.equal((await call('bank_assign_read')).current_bank, 2);
  await page.locator('.bank-row').nth(0).locator('.bank-row-head').click();
  await waitFor(page, () => document.querySelectorAll('.bank-row')[0]?.classList.contains('current'));
});

test('footswitches: a press on the pedal lights its switch, the lit one bypasses, older firmware explains', async () => {
  await showEdit();
  const table = await call('bank_assign_read');
  // Switch R of bank A (position 2; display column 2).
  await sim('press_footswitch', { switch: 'R' });
  const rCell = page.locator('.bank-row').nth(0).locator('.bank-cell').nth(2);
  await waitFor(page, () => document.querySelectorAll('.bank-row')[0]?.querySelectorAll('.bank-cell')[2]?.classList.contains('lit'));
  assert.match((await rCell.textContent()) ?? '', new RegExp(`^▶ ${String(table.assigns[2]).padStart(3, '0')}`));
  const led = page.locator('.bank-led').nth(2);
  assert.ok(await led.evaluate((el) => el.classList.contains('on') && el.style.boxShadow.includes('6px')));
  assert.equal(await page.locator('.bank-led.on').count(), 1);

  // The lit switch, pressed here, bypasses.
  await page.locator('.bank-fs-button').nth(2).click();
  await page.locator('#bank-bypass').waitFor({ state: 'visible', timeout: 20_000 });
  assert.equal((await call('status_read')).state & BYPASSED, BYPASSED);
  // Pressed again (no longer lit) it plays its slot.
  await page.locator('.bank-fs-button').nth(2).click();
  await page.locator('#bank-bypass').waitFor({ state: 'hidden', timeout: 20_000 });
  await waitFor(page, () => document.querySelectorAll('.bank-led')[2]?.classList.contains('on'));

  // Older firmware's frames carry no status bits; with the frames held the switch stays lit here.
  const info = await call('device_info');
  await sim('stall_streams', { on: true });
  await sim('set_firmware', { version: 'old' });
  try {
    await page.locator('.bank-fs-button').nth(2).click();
    await waitLog(page, /firmware cannot bypass remotely: update the firmware.*Unsupported/);
    assert.equal((await call('status_read').catch(() => null)), null, 'older firmware has no status_read');
  } finally {
    await sim('set_firmware', { version: `${info.fw_major}.${info.fw_minor}.${info.fw_patch}` });
    await sim('stall_streams', { on: false });
  }
});

test('audition: Cancel goes back to the sound, its edits and name; a preset change on the pedal wins', async () => {
  await showEdit();
  await sim('recall', { slot: 1 });
  await waitFor(page, () => document.querySelectorAll('.bank-led.on').length === 1);
  // The recall's resync is over once the header shows the name: a name typed before would go with it.
  const { name } = await call('preset_meta_read', { slot: 1 });
  await waitFor(page, (n) => document.getElementById('hdr-name')?.value === n, name);
  // A typed name that the revert must bring back.
  await page.fill('#hdr-name', 'KEEP ME');
  const nameBefore = await page.inputValue('#hdr-name');
  const slotBefore = (await call('status_read')).slot;

  const cell = page.locator('.bank-row').nth(0).locator('.bank-cell').nth(1);
  await cell.click();
  await waitText(page, 'saveas-status', 'Click a row to select', 30_000);
  for (const slot of [6, 7]) {
    await page.locator(`#saveas-list [data-key="${slot}"]`).click();
    await page.click('#saveas-audition');
    await waitText(page, 'saveas-status', new RegExp(`^Auditioning slot ${slot} `));
    await waitFor(page, (s) => document.getElementById('hdr-slot')?.textContent?.includes(String(s).padStart(3, '0')), slot);
  }
  await page.click('#saveas-cancel');
  await waitFor(page, (s) => document.getElementById('hdr-slot')?.textContent?.includes(String(s).padStart(3, '0')), slotBefore);
  await waitFor(page, (n) => document.getElementById('hdr-name')?.value === n, nameBefore);
  assert.equal((await call('status_read')).slot, slotBefore);

  // Auditioning again, then a footswitch on the pedal: the pedal's choice stays when the picker closes.
  await cell.click();
  await waitText(page, 'saveas-status', 'Click a row to select', 30_000);
  await page.locator('#saveas-list [data-key="6"]').click();
  await page.click('#saveas-audition');
  await waitText(page, 'saveas-status', /^Auditioning slot 6 /);
  const table = await call('bank_assign_read');
  await sim('press_footswitch', { switch: 'L' });
  await waitText(page, 'saveas-status', 'Click a row to select');
  await page.click('#saveas-cancel');
  await waitLog(page, /audition abandoned/);
  // A revert would have recalled the old slot as the picker closed, before this read.
  await waitFor(page, (s) => document.getElementById('hdr-slot')?.textContent?.includes(String(s).padStart(3, '0')), table.assigns[1]);
  assert.equal((await call('status_read')).slot, table.assigns[1]);
});

test('an unplug during Backup all shows the failure, lists no set, and the page backs up again once the pedal is back', async () => {
  await showLibrary();
  const setsBefore = await backupSets();
  const dirsBefore = readdirSync(backupsDir());
  // Slow answers leave time to pull the cable part-way.
  await sim('set_faults', { delay_ms: 20 });
  await page.click('#backup-all');
  await waitText(page, 'backup-status', /^reading ([3-9]\d|1[01]\d)\/128…$/, 60_000);
  await sim('unplug');
  try {
    await waitText(page, 'backup-status', 'failed', 60_000);
  } finally {
    await sim('set_faults', {});
    await sim('replug');
  }
  assert.deepEqual(await backupSets(), setsBefore);
  assert.deepEqual(readdirSync(backupsDir()), dirsBefore, 'nothing half-written in the backups folder');
  assert.equal(await page.locator('.backup-row').count(), setsBefore.length);

  // The pedal back and connected again, a backup runs whole.
  await connect(page);
  await page.locator('#backup-all:not([disabled])').waitFor({ timeout: 30_000 });
  await page.click('#backup-all');
  await waitText(page, 'backup-status', /^OK → \d{8}_\d{6} — 128 slots, verified$/, 60_000);
  assert.equal((await backupSets()).length, setsBefore.length + 1);
});
