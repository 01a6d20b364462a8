// The difference of two sounds against the virtual pedal: the header's "What changed?" after knobs turned on the
// pedal, "Hear" on either side, Escape, and "Take this" writing the edit into the slot with a restore point.

import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { connect, startSession, until, waitShown, waitText } from '../lib/session.mjs';

const WAIT_MS = 20_000;
const SENS = 0;
const COMP = 1;
const SLOT = 5;

let session;
let page;


const knob = (id) => page.locator(`#edit-body .on-card[data-id="${id}"] .knob`);
const shown = async (id) => Number(await knob(id).getAttribute('aria-valuenow'));
// The value text exactly as the editor writes it under the knob.
const valueText = (id) => knob(id).getAttribute('aria-valuetext');
const rows = () =>
  page.locator('#diff-modal .diff-row').evaluateAll((list) =>
    list.map((row) => ({
      id: Number(row.dataset.id),
      // The label, then each side's value text without the tooltip's extras after it.
      cells: [...row.children].map((c) => (c.querySelector('.diff-text') ?? c).textContent),
    })),
  );

async function turn(id, value) {
  await session.bridge.op('sim.turn_knob', { id, value });
  await until(() => shown(id), (v) => v === value, `knob ${id} at ${value}`);
}

// The values before the turns, and the turns themselves, with the editor's value texts of both.
const before_ = {};
const after_ = {};

before(async () => {
  session = await startSession();
  page = await session.openPage();
  await connect(page);
  await session.bridge.op('sim.recall', { slot: SLOT });
  await waitText(page, 'hdr-slot', String(SLOT).padStart(3, '0'));
  await page.waitForFunction(() => document.getElementById('editor')?.dataset.view === 'normal', null, { timeout: WAIT_MS });
});

after(async () => {
  await session?.stop();
});

test('"What changed?" shows with the unsaved mark and lists exactly the two knobs turned, with their value texts', async () => {
  assert.equal(await page.locator('#hdr-changes').isHidden(), true);
  for (const id of [SENS, COMP]) {
    const value = await shown(id);
    before_[id] = { value, text: await valueText(id) };
    const turned = value < 60 ? value + 40 : value - 40;
    await turn(id, turned);
    after_[id] = { value: turned, text: await valueText(id) };
    assert.notEqual(after_[id].text, before_[id].text);
  }
  await waitShown(page, 'hdr-dirty');
  await waitShown(page, 'hdr-changes');
  await page.click('#hdr-changes');
  await waitShown(page, 'diff-modal');
  const listed = await rows();
  assert.deepEqual(
    listed.map((row) => ({ id: row.id, values: row.cells.slice(1) })),
    [SENS, COMP].map((id) => ({ id, values: [before_[id].text, after_[id].text] })),
  );
  // Each row is led by the control's label, as the knob's own name reads.
  for (const [i, id] of [SENS, COMP].entries()) {
    assert.ok((await knob(id).getAttribute('aria-label')).includes(listed[i].cells[0]), listed[i].cells[0]);
  }
  const head = await page.locator('#diff-head .diff-source').allTextContents();
  assert.deepEqual(head, [`stored · ${String(SLOT).padStart(3, '0')}`, 'edited · unsaved']);
  await page.keyboard.press('Escape');
  await waitShown(page, 'diff-modal', false);
  assert.deepEqual(page.errors, []);
});

test('"Hear" plays either side on the pedal, one undo step each, and the dialog stays', async () => {
  await page.click('#hdr-changes');
  await waitShown(page, 'diff-modal');
  await page.locator('#diff-head .diff-side').nth(0).locator('.diff-hear').click();
  await until(() => shown(SENS), (v) => v === before_[SENS].value, 'the stored side heard');
  assert.equal(await shown(COMP), before_[COMP].value);
  await waitText(page, 'diff-status', `Playing stored · ${String(SLOT).padStart(3, '0')} (unsaved)`);
  await page.locator('#diff-head .diff-side').nth(1).locator('.diff-hear').click();
  await until(() => shown(SENS), (v) => v === after_[SENS].value, 'the edited side heard');
  assert.equal(await shown(COMP), after_[COMP].value);
  assert.equal(await page.locator('#diff-modal').isVisible(), true);
  await page.click('#diff-close');
  await waitShown(page, 'diff-modal', false);
  // Each hearing is one step: undo goes back to the side heard before, redo forth again.
  await page.click('#edit-undo');
  await until(() => shown(SENS), (v) => v === before_[SENS].value, 'the undo of the last hearing');
  await page.click('#edit-redo');
  await until(() => shown(SENS), (v) => v === after_[SENS].value, 'its redo');
  assert.equal(await shown(COMP), after_[COMP].value);
});

test('"Take this" on the edit writes it into the slot after a confirmation, with a restore point', async () => {
  const points = async () => (await session.bridge.call('history_list', { target: `slot:${SLOT}` })).length;
  const before = await points();
  await page.click('#hdr-changes');
  await waitShown(page, 'diff-modal');
  // Nothing is taken into the edited sound: "Hear" does that.
  assert.equal(await page.locator('#diff-head .diff-side').nth(0).locator('.diff-take').count(), 0);
  await page.locator('#diff-head .diff-side').nth(1).locator('.diff-take').click();
  await waitShown(page, 'confirm-modal');
  // Escape on the confirmation leaves the dialog under it open.
  await page.keyboard.press('Escape');
  await waitShown(page, 'confirm-modal', false);
  assert.equal(await page.locator('#diff-modal').isVisible(), true);
  assert.equal(await points(), before);
  await page.locator('#diff-head .diff-side').nth(1).locator('.diff-take').click();
  await waitShown(page, 'confirm-modal');
  await page.click('#confirm-ok');
  await waitShown(page, 'diff-modal', false);
  await until(points, (n) => n === before + 1, 'a restore point of the slot');
  const slot = await session.bridge.call('preset_read', { slot: SLOT });
  assert.equal(slot.vps[SENS], after_[SENS].value);
  assert.equal(slot.vps[COMP], after_[COMP].value);
  await waitShown(page, 'hdr-changes', false);
  assert.deepEqual(page.errors, []);
});

test('A/B\'s "Show differences" lists A against B, also while A plays', async () => {
  assert.equal(await page.locator('#edit-compare-diff').isDisabled(), true);
  const a = await valueText(SENS);
  await turn(SENS, after_[SENS].value === 10 ? 11 : 10);
  const b = await valueText(SENS);
  await page.click('#edit-compare');
  await until(() => shown(SENS), (v) => v === after_[SENS].value, 'A playing');
  await page.click('#edit-compare-diff');
  await waitShown(page, 'diff-modal');
  const listed = await rows();
  assert.deepEqual(listed.map((row) => [row.id, ...row.cells.slice(1)]), [[SENS, a, b]]);
  assert.equal(await page.locator('#diff-head .diff-take').count(), 0);
  await page.click('#diff-close');
  await waitShown(page, 'diff-modal', false);
  assert.deepEqual(page.errors, []);
});

test('LIBRARY: Compare of a slot the pedal changed with its copy in the library, and "Take this" of the file', async () => {
  const slot = 2;
  await page.click('#nav-library');
  await waitText(page, 'slots-status', '128 slots', 90_000);
  const slotRow = page.locator(`#slot-list [data-key="${slot}"]`);
  await slotRow.click();
  await page.click('#xfer-to-lib');
  await waitText(page, 'lib-status', '1 item');
  const file = (await session.bridge.call('library_list'))[0].file_name;

  // The pedal's copy changes: a knob turned on the pedal, then saved over the slot.
  await page.click('#nav-edit');
  await session.bridge.op('sim.recall', { slot });
  await waitText(page, 'hdr-slot', String(slot).padStart(3, '0'));
  // The header names the slot at the pedal's notice; the knobs follow once its sound is read.
  const stored = (await session.bridge.call('preset_read', { slot })).vps[COMP];
  await until(() => shown(COMP), (v) => v === stored, 'the recalled sound on the knobs');
  const kept = await valueText(COMP);
  await turn(COMP, ((await shown(COMP)) + 17) % 128);
  const changed = await valueText(COMP);
  await page.click('#hdr-save');
  await page.click('#confirm-ok');
  await waitShown(page, 'hdr-dirty', false);

  await page.click('#nav-library');
  await slotRow.click();
  await page.locator('#lib-list .row').first().click();
  await page.click('#xfer-compare');
  await waitShown(page, 'diff-modal');
  assert.deepEqual(
    (await rows()).map((row) => [row.id, ...row.cells.slice(1)]),
    [[COMP, changed, kept]],
  );
  assert.deepEqual(await page.locator('#diff-head .diff-source').allTextContents(), [`slot ${String(slot).padStart(3, '0')}`, file]);

  const points = async () => (await session.bridge.call('history_list', { target: `slot:${slot}` })).length;
  const before = await points();
  await page.locator('#diff-head .diff-side').nth(1).locator('.diff-take').click();
  await waitText(page, 'confirm-msg', `Write this sound over slot ${String(slot).padStart(3, '0')}? A restore point of what it holds now is kept.`);
  await page.click('#confirm-ok');
  await waitShown(page, 'diff-modal', false);
  await until(points, (n) => n === before + 1, 'a restore point of the slot');
  const fileImage = (await session.bridge.call('library_list'))[0].vps;
  assert.deepEqual((await session.bridge.call('preset_read', { slot })).vps, fileImage);
  assert.deepEqual(page.errors, []);
});

test('LIBRARY rows: where the same sound also is, and "same name, different sound" once the slot changed', async () => {
  const slot = 2;
  const number = String(slot).padStart(3, '0');
  const [entry] = await session.bridge.call('library_list');
  const slotRow = page.locator(`#slot-list [data-key="${slot}"]`);
  const fileRow = page.locator('#lib-list .row').first();
  const compareOnce = async () => {
    await slotRow.click();
    await fileRow.click();
    await page.click('#xfer-compare');
    await waitShown(page, 'diff-modal');
    const takes = await page.locator('#diff-head .diff-take').count();
    await page.click('#diff-close');
    return takes;
  };
  // The slot holds the file's sound (taken above); Compare reads its image, so the rows know it. There is
  // nothing to take then.
  assert.equal(await compareOnce(), 0);
  assert.equal(await page.locator('#diff-list').textContent(), 'No differences');
  await slotRow.locator('.row-also', { hasText: `= ${entry.file_name}` }).waitFor({ timeout: WAIT_MS });
  await fileRow.locator('.row-also', { hasText: `= slot ${number}` }).waitFor({ timeout: WAIT_MS });
  assert.equal(await page.locator('.row-clash').count(), 0);

  const changed = [...entry.vps];
  changed[COMP] = (changed[COMP] + 1) % 128;
  await session.bridge.call('preset_write', { slot, vps: changed });
  assert.equal(await compareOnce(), 2);
  await slotRow.locator('.row-clash', { hasText: 'same name, different sound' }).waitFor({ timeout: WAIT_MS });
  await fileRow.locator('.row-clash', { hasText: 'same name, different sound' }).waitFor({ timeout: WAIT_MS });
  assert.equal(await page.locator('#slot-list .row-also, #lib-list .row-also').count(), 0);
  assert.deepEqual(page.errors, []);
});
