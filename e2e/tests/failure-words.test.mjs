// Failures in a player's words: the status line says what happened in a plain sentence, with the core's exact
// text quieter below it, in its tooltip and in the event log. The pedal's refusals are played with sim.set_faults.

import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { connect, logLines, startSession, waitShown, waitText } from '../lib/session.mjs';

const SLOT = 7;
const COMP = 1; // INPUT COMP, 0–127

let session;
let page;

before(async () => {
  session = await startSession();
  page = await session.openPage();
  await connect(page);
  await session.bridge.op('sim.recall', { slot: SLOT });
  await waitText(page, 'hdr-slot', String(SLOT).padStart(3, '0'));
  // The slot names read after a connect would take the fault meant for the request under test.
  await waitText(page, 'slots-status', '128 slots', 90_000);
});

after(async () => {
  await session?.stop();
});

// The newest failure on the status line, once one whose core text matches `detail` is there.
async function failureShown(detail) {
  await page.waitForFunction(
    ([source]) =>
      [...document.querySelectorAll('#status-line .status-entry.error .status-detail')].some((el) =>
        new RegExp(source).test(el.textContent ?? ''),
      ),
    [detail.source],
    { polling: 50 },
  );
  const entry = page.locator('#status-line .status-entry.error').last();
  return {
    lines: await entry.locator(':scope > div').allTextContents(),
    classes: await entry.locator(':scope > div').evaluateAll((divs) => divs.map((d) => d.className)),
    tooltip: await entry.getAttribute('title'),
  };
}

test('a save the pedal refuses with a storage error (reading the slot for its restore point): the sentence names the slot, the core text follows', async () => {
  await page.locator('#hdr-name').fill('NOT STORED');
  await waitShown(page, 'hdr-dirty');
  await page.click('#hdr-save');
  await waitShown(page, 'confirm-modal');
  await session.bridge.op('sim.set_faults', { status: 4 });
  try {
    await page.click('#confirm-ok');
    // The refusal meets the core's read of the slot for its restore point, before the write itself.
    const detail = `preset_write (slot ${SLOT}) failed: restore point not recorded: cannot read slot ${SLOT}: device returned StorageError`;
    const shown = await failureShown(/^preset_write \(slot 7\) failed: /);
    assert.deepEqual(shown, {
      // The slot was read back: what it holds is what the mark compares with.
      lines: ['Could not save to slot 007 — the pedal reported a storage error. Its value was read back: the screen shows what the pedal holds.', detail],
      classes: ['status-sentence', 'status-detail'],
      tooltip: detail,
    });
    assert.ok((await logLines(page)).some((line) => line.endsWith(` ${detail}`)), 'the exact text is logged');
  } finally {
    await session.bridge.op('sim.set_faults', {});
  }
  assert.equal(await page.locator('#hdr-dirty').isVisible(), true);
});

test('a knob turn the pedal does not answer: "did not answer in time", and its value was read back', async () => {
  const knob = page.locator(`#edit-body .on-card[data-id="${COMP}"] .knob`);
  const held = Number(await knob.getAttribute('aria-valuenow'));
  await knob.focus();
  await session.bridge.op('sim.set_faults', { drop_responses: 1 });
  try {
    await page.keyboard.press(held < 127 ? 'ArrowUp' : 'ArrowDown');
    const shown = await failureShown(/^param_set \(cell\) failed: no response/);
    assert.equal(shown.lines[0], 'The pedal did not answer in time. Its value was read back: the screen shows what the pedal holds.');
    // The pedal took the value whose answer was lost: the knob shows it.
    const pedal = (await session.bridge.call('param_get', { ids: [COMP] }))[0].value;
    assert.notEqual(pedal, held);
    assert.equal(Number(await knob.getAttribute('aria-valuenow')), pedal);
    assert.match(shown.lines[1], /^param_set \(cell\) failed: no response to request 0x20 \(SEQ \d+\) within 500ms$/);
    assert.equal(shown.tooltip, shown.lines[1]);
  } finally {
    await session.bridge.op('sim.set_faults', {});
  }
  assert.deepEqual(page.errors, []);
});
