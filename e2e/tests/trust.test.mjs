// The screen never disagrees with the pedal: the unsaved mark against what is stored, a cable glitch that loses
// nothing, the reconnect by itself, the read-back after a failed write, and the hero's diagnosis when Connect finds
// no pedal. The pedal's side is played through the sim.* operations.

import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { connect, startSession, text, waitShown, waitText } from '../lib/session.mjs';
import { readStrings } from '../lib/strings.mjs';

const table = readStrings();
const RES = 18;
const FREQ = 17;
const WAIT_MS = 20_000;

let session;
let page;

before(async () => {
  session = await startSession();
  page = await session.openPage();
});

after(async () => {
  await session?.stop();
});

const pause = (ms) => new Promise((r) => setTimeout(r, ms));

async function until(check, what, timeout = WAIT_MS) {
  const end = Date.now() + timeout;
  for (;;) {
    const last = await check();
    if (last) return last;
    if (Date.now() > end) assert.fail(`timed out waiting for ${what}`);
    await pause(50);
  }
}

const knob = (id) => page.locator(`#edit-body .on-card[data-id="${id}"] .knob`);
const shown = async (id) => Number(await knob(id).getAttribute('aria-valuenow'));
const pedal = async (id) => (await session.bridge.call('param_get', { ids: [id] }))[0].value;
const dirty = () => page.locator('#hdr-dirty').isVisible();
const canUndo = async () => !(await page.locator('#edit-undo').isDisabled());
// Each line of the status line: its sentence (or its text alone) and the core's text below it.
const statusLines = () =>
  page.locator('#status-line .status-entry').evaluateAll((entries) => entries.map((e) => e.textContent ?? ''));
const clearStatus = () => page.evaluate(() => document.getElementById('status-line')?.replaceChildren());

// Turns a knob with the keys until it shows `value`.
async function setKnob(id, value) {
  await knob(id).focus();
  for (let guard = 0; guard < 300; guard++) {
    const now = await shown(id);
    if (now === value) break;
    await page.keyboard.press(now < value ? 'ArrowUp' : 'ArrowDown');
  }
  await until(async () => (await pedal(id)) === value, `the pedal's id ${id} at ${value}`);
}

// A fault set afterwards must meet the write under test, not the reads that follow a recall.
async function quiet() {
  await pause(600);
}

async function recall(slot) {
  await session.bridge.op('sim.recall', { slot });
  await waitText(page, 'hdr-slot', String(slot).padStart(3, '0'));
  await until(async () => !(await dirty()), 'a recalled sound without the mark');
  await quiet();
}

async function pedalListed() {
  const devices = await session.bridge.call('list_hid_devices');
  return devices.some((d) => d.path === 'virtual:pedal');
}

// The cable out: the page says it is reconnecting, grey dot, the editor offline.
async function unplug() {
  await session.bridge.op('sim.unplug');
  await waitText(page, 'conn-state', table.get('conn.reconnecting'));
  assert.equal(await page.locator('#conn-state').getAttribute('data-dot'), 'idle');
  assert.equal(await page.locator('#editor').getAttribute('data-view'), 'offline');
}

// The cable back in: the page connects by itself.
async function replug() {
  await session.bridge.op('sim.replug');
  await waitText(page, 'conn-state', table.get('conn.connected'));
  await until(async () => !(await page.locator('#hdr-name').isDisabled()), 'the sound in the header');
}

test('unsaved means "differs from what is stored": an edit kept by the pedal over a reconnect shows, a recall does not', async () => {
  await connect(page);
  await recall(0);
  const stored = await pedal(RES);
  const edited = stored === 69 ? 70 : 69;
  await setKnob(RES, edited);
  assert.equal(await dirty(), true);

  // The pedal keeps playing the edit; slot 000 still holds the value before it.
  await unplug();
  await replug();
  assert.equal(await shown(RES), edited);
  assert.equal(await dirty(), true, 'the mark after a glitch');

  // A fresh connect knows nothing of the edit: the slot as the pedal stores it still tells it apart.
  await page.click('#hid-disconnect');
  await waitText(page, 'conn-state', table.get('conn.disconnected'));
  await connect(page);
  await waitText(page, 'hdr-slot', '000');
  assert.equal(await shown(RES), edited);
  await until(dirty, 'the mark after Disconnect and Connect');
  assert.equal(await canUndo(), false, 'a fresh connect starts without history');

  // An edit made on the pedal's own knob shows; a recall, untouched, does not.
  await recall(1);
  await session.bridge.op('sim.turn_knob', { id: RES, value: ((await pedal(RES)) + 1) % 128 });
  await until(dirty, 'the mark after a knob turned on the pedal');
  await recall(1);
  assert.deepEqual(page.errors, []);
});

test('a cable glitch keeps the history when the sound is the same, and drops it with a reason when it is not', async () => {
  await recall(2);
  await clearStatus();
  const before = await pedal(RES);
  await setKnob(RES, (before + 3) % 128);
  await until(canUndo, 'an undo step');

  // Nothing changed while away: the history stays and undo still works.
  await unplug();
  await replug();
  assert.equal(await canUndo(), true, 'the history kept');
  assert.equal(await dirty(), true);
  await page.click('#edit-undo');
  await until(async () => (await pedal(RES)) === before && (await shown(RES)) === before, 'the undo after the glitch');
  assert.equal(await dirty(), false);

  // A knob turned on the pedal while it was away: the history goes and the status line says why.
  await setKnob(RES, (before + 5) % 128);
  await until(canUndo, 'an undo step');
  const freq = await pedal(FREQ);
  await unplug();
  // The pedal's panel works without a host, as on its own power supply.
  assert.equal(await session.bridge.op('sim.turn_knob', { id: FREQ, value: (freq + 1) % 128 }), null);
  await replug();
  await until(async () => (await statusLines()).some((l) => l.includes(table.get('conn.work_dropped.changed'))), 'the reason');
  await until(async () => !(await canUndo()), 'the history dropped');
  assert.deepEqual(page.errors, []);
});

test('the user\'s Disconnect does not reconnect by itself', async () => {
  await page.click('#hid-disconnect');
  await waitText(page, 'conn-state', table.get('conn.disconnected'));
  await session.bridge.op('sim.unplug');
  await session.bridge.op('sim.replug');
  await until(pedalListed, 'the pedal listed again');
  // Longer than two looks of the poll.
  await pause(4500);
  assert.equal(await text(page, 'conn-state'), table.get('conn.disconnected'));
  await connect(page);
});

const READ_BACK = table.get('fail.read_back');

// After each fault, the control shows what the pedal holds and the failure says whether it was read back.
for (const fault of [{ drop_responses: 1 }, { status: 3 }]) {
  test(`a param_set with ${JSON.stringify(fault)}: the knob shows what the pedal holds`, async () => {
    await recall(3);
    await clearStatus();
    const start = await pedal(FREQ);
    const next = start === 127 ? start - 1 : start + 1;
    await knob(FREQ).focus();
    await session.bridge.op('sim.set_faults', fault);
    await page.keyboard.press(start === 127 ? 'ArrowDown' : 'ArrowUp');
    await until(async () => (await statusLines()).some((l) => l.includes('param_set (cell) failed')), 'the failure');
    const held = await pedal(FREQ);
    // A lost answer: the pedal took it. A refusal: it did not.
    assert.equal(held, 'drop_responses' in fault ? next : start);
    assert.equal(await shown(FREQ), held);
    assert.ok((await statusLines()).some((l) => l.includes(READ_BACK)), 'the failure says the value was read back');
    await session.bridge.op('sim.set_faults', {});
  });

  test(`an edit_buffer_write (Set Default) with ${JSON.stringify(fault)}: the header shows the pedal's sound`, async () => {
    await recall(4);
    await clearStatus();
    const name = await page.locator('#hdr-name').inputValue();
    await page.click('#hdr-setdef');
    await session.bridge.op('sim.set_faults', fault);
    await page.click('#confirm-ok');
    await until(async () => (await statusLines()).some((l) => l.includes('edit_buffer_write (set default) failed')), 'the failure');
    const image = await session.bridge.call('edit_buffer_read');
    const held = String.fromCharCode(...image.slice(180, 220).filter((b) => b > 32)).trim();
    assert.equal(held, 'drop_responses' in fault ? 'default' : name.replaceAll(' ', ''));
    assert.equal((await page.locator('#hdr-name').inputValue()).replaceAll(' ', ''), held);
    assert.ok((await statusLines()).some((l) => l.includes(READ_BACK)));
    await session.bridge.op('sim.set_faults', {});
  });

  test(`a preset_write (Overwrite) with ${JSON.stringify(fault)}: the mark follows what the slot holds`, async () => {
    await recall(5);
    await clearStatus();
    await setKnob(RES, ((await pedal(RES)) + 7) % 128);
    assert.equal(await dirty(), true);
    await quiet();
    await page.click('#hdr-save');
    await session.bridge.op('sim.set_faults', fault);
    await page.click('#confirm-ok');
    await until(async () => (await statusLines()).some((l) => l.includes('preset_write (slot 5) failed')), 'the failure');
    // The core reads the slot for its restore point before it writes, so a lost answer may be that read's (the
    // write then never goes) or the write's own (the slot holds the sound): either way the mark follows the slot.
    const slot = await session.bridge.call('preset_read', { slot: 5 });
    const took = slot.vps[RES] === (await pedal(RES));
    if ('status' in fault) assert.equal(took, false);
    await until(async () => (await dirty()) === !took, 'the mark to follow the slot');
    assert.ok((await statusLines()).some((l) => l.includes(READ_BACK)));
    await session.bridge.op('sim.set_faults', {});
  });
}

const currentRow = () =>
  page.locator('.bank-row').evaluateAll((rows) => rows.findIndex((row) => row.classList.contains('current')));

for (const fault of [{ drop_responses: 1 }, { status: 3 }]) {
  test(`a bank_assign_write (a bank head) with ${JSON.stringify(fault)}: the grid shows the pedal's bank`, async () => {
    await recall(6);
    await clearStatus();
    const start = (await session.bridge.call('bank_assign_read')).current_bank;
    const target = (start + 1) % 3;
    await session.bridge.op('sim.set_faults', fault);
    await page.locator('.bank-row').nth(target).locator('.bank-row-head').click();
    await until(async () => (await statusLines()).some((l) => l.includes('bank_assign_write failed')), 'the failure');
    const held = (await session.bridge.call('bank_assign_read')).current_bank;
    assert.equal(held, 'drop_responses' in fault ? target : start);
    await until(async () => (await currentRow()) === held, "the grid on the pedal's bank");
    assert.ok((await statusLines()).some((l) => l.includes(READ_BACK)));
    await session.bridge.op('sim.set_faults', {});
    if (held !== 0) await page.locator('.bank-row').nth(0).locator('.bank-row-head').click();
    await until(async () => (await currentRow()) === 0, 'bank A again');
  });

  test(`an engage_ctrl (the lit footswitch) with ${JSON.stringify(fault)}: BYPASS shows what the pedal does`, async () => {
    await recall(7);
    await session.bridge.op('sim.set_bypass', { on: false });
    await until(async () => (await page.locator('.bank-cell.lit').count()) === 1, 'a lit footswitch');
    // The lit switch's column: its button, pressed here, bypasses.
    const column = await page.locator('.bank-cell.lit').evaluate((cell) => [...cell.parentElement.querySelectorAll('.bank-cell')].indexOf(cell));
    await quiet();
    await clearStatus();
    await session.bridge.op('sim.set_faults', fault);
    await page.locator('.bank-fs-button').nth(column).click();
    await until(async () => (await statusLines()).some((l) => l.includes('engage_ctrl failed')), 'the failure');
    const bypassed = (await session.bridge.op('sim.set_faults', {}), (await session.bridge.call('status_read')).state & 4) !== 0;
    assert.equal(bypassed, 'drop_responses' in fault);
    await until(async () => (await page.locator('#bank-bypass').isVisible()) === bypassed, 'the BYPASS pill');
    assert.ok((await statusLines()).some((l) => l.includes(READ_BACK)));
    await session.bridge.op('sim.set_bypass', { on: false });
  });
}

test('Connect without the pedal shows the diagnosis on the EDIT hero', async () => {
  await page.click('#hid-disconnect');
  await waitText(page, 'conn-state', table.get('conn.disconnected'));
  await session.bridge.op('sim.unplug');
  try {
    await page.click('#hid-connect');
    await waitText(page, 'conn-state', /^connect failed: /);
    await waitShown(page, 'editor-diagnosis');
    assert.equal(await text(page, 'editor-diagnosis-step') !== '', true);
    const found = await page.locator('#editor-diagnosis-found li').allTextContents();
    assert.ok(found.includes(table.get('conndiag.found.no_pedal')), JSON.stringify(found));
  } finally {
    await session.bridge.op('sim.replug');
  }
  await until(pedalListed, 'the pedal listed again');
  await connect(page);
  await waitShown(page, 'editor-diagnosis', false);
  assert.deepEqual(page.errors, []);
});
