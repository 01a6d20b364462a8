// The EDIT page against the virtual pedal: knobs, changes made on the pedal, undo and redo, Set Default,
// Overwrite, sample editing and out-of-range bytes. The pedal's side is played with the sim.* operations and
// its values are read back over the second bridge client.

import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { connect, startSession, until, waitLog, waitShown, waitText } from '../lib/session.mjs';

const WAIT_MS = 20_000;
const SENS = 0; // INPUT SENS, 0–127
const COMP = 1; // INPUT COMP, 0–127
const PITCH = 3; // OSC A PITCH, 0–48, centre 24
const WAVE_A = 2;
const WAVE_B = 9;
const SLOT = 5;

let session;
let page;
const consoleErrors = [];
// The commands the page sent, in order ({cmd, args}), and a way to send the page an event as the core would.
const commands = [];
// The ids of the page's requests not answered yet.
const unanswered = new Set();
let toPage = null;

before(async () => {
  session = await startSession();
  page = await session.openPage();
  page.on('console', (m) => {
    if (m.type() === 'error') consoleErrors.push(m.text());
  });
  // The page's bridge socket passes through here, so the test sees what the page asks of the core.
  await page.routeWebSocket(/\/ipc/, (ws) => {
    const server = ws.connectToServer();
    ws.onMessage((message) => {
      const parsed = JSON.parse(message);
      if ('cmd' in parsed) {
        commands.push({ cmd: parsed.cmd, args: parsed.args });
        unanswered.add(parsed.id);
      }
      server.send(message);
    });
    server.onMessage((message) => {
      unanswered.delete(JSON.parse(message).id);
      ws.send(message);
    });
    toPage = (event, payload) => ws.send(JSON.stringify({ event, payload }));
  });
  await page.reload();
  await page.locator('#app-version').filter({ hasText: /^v\d/ }).waitFor({ timeout: WAIT_MS });
  await connect(page);
  await session.bridge.op('sim.recall', { slot: SLOT });
  await waitText(page, 'hdr-slot', String(SLOT).padStart(3, '0'));
  await page.waitForFunction(() => document.getElementById('editor')?.dataset.view === 'normal', null, { timeout: WAIT_MS });
  // The slot names read after a connect would take the faults some tests put on the pedal's next answer. They are
  // read one by one beside the live streams, which a loaded machine makes slow.
  await waitText(page, 'slots-status', '128 slots', 90_000);
});

after(async () => {
  await session?.stop();
});

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

const knob = (id) => page.locator(`#edit-body .on-card[data-id="${id}"] .knob`);
const shown = async (id) => Number(await knob(id).getAttribute('aria-valuenow'));
const flashes = async (id) => Number((await page.locator(`#edit-body .on-card[data-id="${id}"]`).getAttribute('data-flashes')) ?? 0);
const pedal = async (id) => (await session.bridge.call('param_get', { ids: [id] }))[0].value;
const pedalImage = () => session.bridge.call('edit_buffer_read');

// Waits until the control shows `value` and the pedal holds it too.
async function settled(id, value) {
  await until(shown.bind(null, id), (v) => v === value, `the control of id ${id} at ${value}`);
  await until(pedal.bind(null, id), (v) => v === value, `the pedal's id ${id} at ${value}`);
}

async function dragKnob(id, dy, steps = 8) {
  const box = await knob(id).boundingBox();
  const x = box.x + box.width / 2;
  const y = box.y + box.height / 2;
  await page.mouse.move(x, y);
  await page.mouse.down();
  for (let i = 1; i <= steps; i++) await page.mouse.move(x, y + (dy * i) / steps);
  await page.mouse.up();
}

// Undo or redo by the keys, from a neutral place on the page.
async function key(combo) {
  await page.locator('#edit-body').focus().catch(() => undefined);
  await page.evaluate(() => (document.activeElement instanceof HTMLElement ? document.activeElement.blur() : undefined));
  await page.keyboard.press(combo);
}

test('drag, Shift-drag, wheel, double-click and keys each leave the pedal holding the value the knob shows', async () => {
  const start = await shown(SENS);
  assert.equal(start, await pedal(SENS));

  // 40 px up over a 160 px range of 127 steps.
  await dragKnob(SENS, start > 63 ? 40 : -40);
  const dragged = await shown(SENS);
  assert.equal(Math.abs(dragged - start), 32);
  await settled(SENS, dragged);

  // Shift makes it five times finer.
  await page.keyboard.down('Shift');
  await dragKnob(SENS, dragged > 63 ? 40 : -40);
  await page.keyboard.up('Shift');
  const fine = await shown(SENS);
  assert.equal(Math.abs(fine - dragged), 6);
  await settled(SENS, fine);

  // The wheel: 12 units a step, up raises.
  const box = await knob(COMP).boundingBox();
  await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
  const comp = await shown(COMP);
  await page.mouse.wheel(0, comp < 100 ? -60 : 60);
  const wheeled = comp < 100 ? comp + 5 : comp - 5;
  await settled(COMP, wheeled);

  // Keys on the focused knob, then a double-click brings the bipolar PITCH back to its centre.
  await knob(PITCH).focus();
  const pitch = await shown(PITCH);
  for (const k of ['ArrowUp', 'ArrowUp', 'ArrowRight', 'ArrowDown']) await page.keyboard.press(k);
  await page.keyboard.press(pitch + 2 + 5 <= 48 ? 'PageUp' : 'PageDown');
  const keyed = pitch + 2 + (pitch + 2 + 5 <= 48 ? 5 : -5);
  await settled(PITCH, keyed);
  await knob(PITCH).dblclick();
  await settled(PITCH, 24);
  await page.keyboard.press('End');
  await settled(PITCH, 48);
  assert.deepEqual(page.errors, []);
});

test('a knob turned on the pedal highlights its control; the echo of an on-screen edit does not', async () => {
  const first = await flashes(COMP);
  const turned = (await pedal(COMP)) === 77 ? 78 : 77;
  await session.bridge.op('sim.turn_knob', { id: COMP, value: turned });
  await until(shown.bind(null, COMP), (v) => v === turned, 'the pedal turn on screen');
  assert.equal(await flashes(COMP), first + 1);
  await waitLog(page, new RegExp(`NOTIFY_PARAM  id=${COMP}→${turned}`));

  await knob(COMP).focus();
  await page.keyboard.press('ArrowDown');
  await settled(COMP, turned - 1);
  // A later turn on the pedal arrives after any echo of the edit: only it may highlight.
  await session.bridge.op('sim.turn_knob', { id: SENS, value: 11 });
  await until(shown.bind(null, SENS), (v) => v === 11, 'the second pedal turn on screen');
  assert.equal(await flashes(COMP), first + 1);
});

test('a knob paints only on screen: a turn on the pedal while it is scrolled away shows once it is back', async () => {
  // The lowest knob of the cards, and a place at the top of the page that leaves it out of sight.
  const id = Number(await page.locator('#edit-body .on-card[data-id]:not([hidden]):has(.knob)').last().getAttribute('data-id'));
  const max = Number(await knob(id).getAttribute('aria-valuemax'));
  const [low, high] = [Math.floor(max / 4), Math.floor((3 * max) / 4)];
  const picture = () => knob(id).evaluate((canvas) => canvas.toDataURL());
  const turn = async (value) => {
    await session.bridge.op('sim.turn_knob', { id, value });
    await until(shown.bind(null, id), (v) => v === value, `the pedal turn of id ${id} on screen`);
  };
  const showKnob = async (inView) => {
    await page.evaluate(
      ([knobId, wanted]) => {
        const target = wanted ? document.querySelector(`#edit-body .on-card[data-id="${knobId}"] .knob`) : document.getElementById('edit-top');
        target.scrollIntoView({ block: wanted ? 'center' : 'start' });
      },
      [id, inView],
    );
    await sleep(200);
  };

  await showKnob(true);
  await turn(low);
  await until(() => knob(id).evaluate((canvas) => canvas.width), (w) => w !== 300, 'the knob painted (a canvas starts 300 wide)');
  const lowPicture = await picture();
  await turn(high);
  await until(picture, (p) => p !== lowPicture, 'the knob painted at its new value');
  const highPicture = await picture();

  await showKnob(false);
  const below = await knob(id).evaluate((canvas) => canvas.getBoundingClientRect().top - window.innerHeight);
  assert.ok(below > 64, `the knob is out of sight (${below} px below the window)`);
  await turn(low);
  await sleep(300);
  assert.equal(await picture(), highPicture, 'nothing painted while out of sight');
  await showKnob(true);
  await until(picture, (p) => p === lowPicture, 'the knob painted at the value turned while away');
});

test('undo and redo by keys; an undo after the pedal changed the knob is skipped; a typed name undoes as one run', async () => {
  const start = await shown(COMP);
  const target = start === 127 ? 0 : 127;
  // Edits of one knob within 800 ms make one step: wait out the window of the last test's edit.
  await sleep(900);
  await knob(COMP).focus();
  await page.keyboard.press(target === 127 ? 'End' : 'Home');
  await settled(COMP, target);

  await key('Control+z');
  await settled(COMP, start);
  await key('Control+Shift+Z');
  await settled(COMP, target);
  // Edit > Undo and Redo of the window's menu arrive as events.
  toPage('menu://undo', null);
  await settled(COMP, start);
  await waitLog(page, /undo requested \(menu\)/);
  toPage('menu://redo', null);
  await settled(COMP, target);
  await sleep(900);

  await knob(COMP).focus();
  await page.keyboard.press('ArrowDown');
  await settled(COMP, target === 127 ? 126 : target);
  const edited = await shown(COMP);
  await session.bridge.op('sim.turn_knob', { id: COMP, value: 40 });
  await until(shown.bind(null, COMP), (v) => v === 40, 'the pedal turn on screen');
  await key('Control+z');
  await waitLog(page, /undo skipped: .+ was changed on the pedal since/);
  assert.equal(await pedal(COMP), 40);
  assert.equal(await shown(COMP), 40);
  assert.notEqual(edited, 40);

  const name = page.locator('#hdr-name');
  const original = await name.inputValue();
  // Three keystrokes as a typist makes them, inside the 800 ms that join them into one run (typed through the
  // browser they could fall apart on a loaded machine).
  await name.evaluate((box) => {
    box.focus();
    for (const c of 'XYZ') {
      box.value += c;
      box.dispatchEvent(new InputEvent('input', { bubbles: true, data: c, inputType: 'insertText' }));
    }
  });
  assert.equal(await name.inputValue(), `${original}XYZ`.slice(0, 40));
  await page.keyboard.press('Control+z');
  await page.waitForFunction((n) => document.getElementById('hdr-name').value === n, original, { timeout: WAIT_MS });
});

// The default sound, as the table of bytes has it.
function defaultImage() {
  const image = new Array(256).fill(0);
  const put = (first, values) => values.forEach((v, i) => (image[first + i] = v));
  put(0, [63, 0]);
  put(2, [0, 24, 100, 0, 0, 0, 50]);
  put(9, [0, 24, 0, 0, 0, 0, 50]);
  put(16, [0, 127, 0, 63]);
  put(20, [0, 20, 63, 0]);
  for (const at of [24, 28, 32]) put(at, [0, 20, 20, 0]);
  put(36, [100, 0]);
  put(38, [0, 10, 0, 10]);
  for (const at of [42, 46, 50]) put(at, [0, 0, 127, 0]);
  for (let at = 54; at < 82; at += 4) put(at, [63, 0, 0, 63]);
  put(82, [10, 0, 0, 0]);
  put(86, [2, 0, 127, 0]);
  put(90, [0, 0, 0, 127]);
  for (let at = 98; at < 122; at += 3) put(at, [0, 0, 127]);
  for (let at = 140; at < 152; at += 3) put(at, [0, 0, 127]);
  put(132, [63, 0, 10, 20]);
  put(136, [0, 0, 12, 0]);
  put(180, [...'default'].map((c) => c.charCodeAt(0)));
  put(220, [248, 0]);
  return image;
}

test('Set Default writes the default sound byte for byte, and undo brings the previous one back', async () => {
  const previous = await pedalImage();
  await page.click('#hdr-setdef');
  await waitShown(page, 'confirm-modal');
  await page.click('#confirm-ok');
  const expected = defaultImage();
  await until(pedalImage, (img) => JSON.stringify(img) === JSON.stringify(expected), 'the default image on the pedal');
  await page.waitForFunction(() => document.getElementById('hdr-name').value === 'default', null, { timeout: WAIT_MS });
  await until(shown.bind(null, SENS), (v) => v === 63, 'the default sound on screen');

  await key('Control+z');
  await until(pedalImage, (img) => JSON.stringify(img) === JSON.stringify(previous), 'the previous image on the pedal');
  await until(shown.bind(null, SENS), (v) => v === previous[SENS], 'the previous sound on screen');
});

test('Overwrite stores the typed name and clears the unsaved mark; a failed preset_write keeps the mark and says why', async () => {
  const name = page.locator('#hdr-name');
  await name.fill('STORED NAME');
  await waitShown(page, 'hdr-dirty');
  await page.click('#hdr-save');
  await waitShown(page, 'confirm-modal');
  await page.click('#confirm-ok');
  await waitShown(page, 'hdr-dirty', false);
  const saved = page.locator('#status-line .status-entry.ok', { hasText: `Saved to slot ${String(SLOT).padStart(3, '0')}` });
  await saved.waitFor();
  assert.equal(await saved.evaluate((e) => getComputedStyle(e).color), 'rgb(60, 207, 122)');
  assert.equal((await session.bridge.call('preset_meta_read', { slot: SLOT })).name, 'STORED NAME');
  // The status fault below hits the pedal's next request: the reads that follow a save must be over.
  await until(() => unanswered.size, (n) => n === 0, "the page's requests answered");

  await name.fill('NOT STORED');
  await waitShown(page, 'hdr-dirty');
  await page.click('#hdr-save');
  await waitShown(page, 'confirm-modal');
  await session.bridge.op('sim.set_faults', { status: 3 });
  await page.click('#confirm-ok');
  await waitText(page, 'status-line', new RegExp(`preset_write \\(slot ${SLOT}\\) failed: .+$`));
  await session.bridge.op('sim.set_faults', {});
  assert.equal(await page.locator('#hdr-dirty').isVisible(), true);
  assert.equal((await session.bridge.call('preset_meta_read', { slot: SLOT })).name, 'STORED NAME');
  await name.fill('STORED NAME');
  await waitShown(page, 'hdr-dirty', false);
});

test('a two-choice pill shows both choices once, the current one filled; one click toggles it on the pedal', async () => {
  const CLIP = 90; // FILTER CLIP: SOFT, HARD
  const cell = page.locator(`#edit-body .on-card[data-id="${CLIP}"]`);
  const start = await pedal(CLIP);
  assert.deepEqual(await cell.locator('.pill-choice').allTextContents(), ['SOFT', 'HARD']);
  // The label and the two choices, and no value line repeating one of them.
  assert.deepEqual((await cell.innerText()).split(/\s+/).filter(Boolean), ['CLIP', 'SOFT', 'HARD']);
  const current = () => cell.locator('.pill-choice.current').allTextContents();
  assert.deepEqual(await current(), [start === 0 ? 'SOFT' : 'HARD']);
  await cell.locator('.pill').click();
  await until(pedal.bind(null, CLIP), (v) => v === 1 - start, 'the pedal toggled');
  assert.deepEqual(await current(), [start === 0 ? 'HARD' : 'SOFT']);
  await cell.locator('.pill').click();
  await until(pedal.bind(null, CLIP), (v) => v === start, 'the pedal toggled back');
  // Filter TYPE, a knob of named values, says its value under it like the others.
  assert.notEqual((await page.locator('#edit-body .on-card[data-id="16"] .cell-value').textContent()) ?? '', '');
});

test('sample editing hides the cards and blocks writes and undo; its end brings the sound back', async () => {
  const image = await pedalImage();
  await session.bridge.op('sim.set_sample_editing', { on: true });
  await page.waitForFunction(() => document.getElementById('editor')?.dataset.view === 'sample', null, { timeout: WAIT_MS });
  assert.equal(await page.locator('#flow-row').isVisible(), false);
  for (const id of ['hdr-save', 'hdr-saveas', 'hdr-setdef']) assert.equal(await page.locator(`#${id}`).isDisabled(), true, id);
  await key('Control+z');
  await waitLog(page, /undo ignored: the pedal is sample editing/);
  // A knob turned on the pedal meanwhile is not taken into the sound.
  await session.bridge.op('sim.turn_knob', { id: COMP, value: 99 });
  await waitLog(page, /sound parameter change\(s\) ignored while sample editing/);
  assert.deepEqual((await pedalImage()).slice(0, 180), [...image.slice(0, COMP), 99, ...image.slice(COMP + 1, 180)]);

  await session.bridge.op('sim.set_sample_editing', { on: false });
  await page.waitForFunction(() => document.getElementById('editor')?.dataset.view === 'normal', null, { timeout: WAIT_MS });
  await until(shown.bind(null, COMP), (v) => v === 99, 'the resynced sound');
  assert.equal(await page.locator('#hdr-setdef').isDisabled(), false);
});

test('out-of-range bytes in the edit buffer raise no error and change nothing on the pedal', async () => {
  const image = await pedalImage();
  image[WAVE_A] = 105;
  image[WAVE_B] = 50;
  await session.bridge.call('preset_write', { slot: 9, vps: image });
  await session.bridge.op('sim.recall', { slot: 9 });
  await waitText(page, 'hdr-slot', '009');
  await until(shown.bind(null, WAVE_A), (v) => v === 105, 'wave 105 on screen');
  assert.equal(await shown(WAVE_B), 50);
  // A round trip after the page drew the sound: anything it sent has arrived by now.
  await session.bridge.call('status_read');
  assert.deepEqual(await pedalImage(), image);
  assert.deepEqual(page.errors, []);
  assert.deepEqual(consoleErrors, []);
});

test('with the answers delayed, a fast drag sends the first and the last value and skips the middle', async () => {
  await sleep(900);
  const start = await shown(SENS);
  const from = commands.length;
  await session.bridge.op('sim.set_faults', { delay_ms: 300 });
  try {
    // The press is the browser's; the twenty moves come in one burst, faster than any answer.
    const box = await knob(SENS).boundingBox();
    const x = box.x + box.width / 2;
    const y = box.y + box.height / 2;
    await page.mouse.move(x, y);
    await page.mouse.down();
    await knob(SENS).evaluate(
      (canvas, [cx, cy, dy]) => {
        for (let i = 1; i <= 20; i++) {
          canvas.dispatchEvent(new PointerEvent('pointermove', { pointerId: 1, clientX: cx, clientY: cy + (dy * i) / 20, bubbles: true }));
        }
      },
      [x, y, start > 63 ? 60 : -60],
    );
    await page.mouse.up();
    const last = await shown(SENS);
    await settled(SENS, last);
    const sent = commands
      .slice(from)
      .filter((c) => c.cmd === 'param_set')
      .flatMap((c) => c.args.params.filter((p) => p.id === SENS).map((p) => p.value));
    assert.equal(sent.length, 2, `sent ${JSON.stringify(sent)}`);
    assert.equal(Math.abs(sent[0] - start), 2);
    assert.equal(sent[1], last);
    assert.equal(Math.abs(last - start), 48);
  } finally {
    await session.bridge.op('sim.set_faults', {});
  }
});

test('Learn takes a knob turned on the pedal, refuses one without a controller number, and Escape twice closes', async () => {
  await page.locator('.assign-tab').first().click();
  await waitShown(page, 'assign-overlay');
  const ccId = await page.locator('#assign-overlay .assign-row:visible .field').first().getAttribute('data-id');
  const field = page.locator(`#assign-overlay .field[data-id="${ccId}"]`);
  const row = page.locator('#assign-overlay .assign-row').filter({ has: page.locator(`.field[data-id="${ccId}"]`) });
  await row.locator('.learn-button').click();
  await waitText(page, 'assign-learn-status', 'Move a control on the pedal (or on screen)… Esc to cancel');

  // The tracker window: no controller reaches it.
  await session.bridge.op('sim.turn_knob', { id: 153, value: (await pedal(153)) === 0 ? 1 : 0 });
  await waitText(page, 'assign-learn-status', '“MODE” can\'t be assigned (no MIDI CC)');
  assert.equal(await page.locator('#assign-learn-status').evaluate((el) => el.classList.contains('warn')), true);

  await session.bridge.op('sim.turn_knob', { id: 17, value: (await pedal(17)) === 90 ? 91 : 90 });
  await waitText(page, 'assign-learn-status', 'Assigned “FREQ” — confirm with Apply');
  assert.equal(await field.locator('select').inputValue(), '16');
  assert.equal(await field.evaluate((el) => el.classList.contains('staged')), true);
  assert.equal(await page.locator('#settings-apply').isDisabled(), false);

  await row.locator('.learn-button').click();
  await waitText(page, 'assign-learn-status', 'Move a control on the pedal (or on screen)… Esc to cancel');
  await page.keyboard.press('Escape');
  await waitText(page, 'assign-learn-status', '');
  assert.equal(await page.locator('#assign-overlay').isVisible(), true);
  await page.keyboard.press('Escape');
  await waitShown(page, 'assign-overlay', false);
  await page.click('#settings-discard');
  assert.equal(await field.evaluate((el) => el.classList.contains('staged')), false);
});

test('the right end of the COLOR strip stores 0xFFFF as one image write', async () => {
  const strip = page.locator('#color-strip');
  await strip.scrollIntoViewIfNeeded();
  const box = await strip.boundingBox();
  const from = commands.length;
  await page.mouse.click(box.x + box.width - 1, box.y + box.height / 2);
  const image = await until(pedalImage, (img) => img[220] === 0xff && img[221] === 0xff, 'colour 0xFFFF on the pedal');
  const writes = commands.slice(from).filter((c) => c.cmd === 'edit_buffer_write');
  assert.equal(writes.length, 1);
  assert.deepEqual(writes[0].args.vps, image);
});

test('Apply with only a global setting staged sends one param_set and no image; a failure keeps it staged', async () => {
  const globals = await session.bridge.call('param_get', { ids: [256] });
  const field = page.locator('#global-card .field[data-id="256"]');
  const select = field.locator('select');
  const options = await select.locator('option').evaluateAll((os) => os.map((o) => o.value));
  const other = options.find((v) => Number(v) !== globals[0].value);

  await select.selectOption(other);
  assert.equal(await field.evaluate((el) => el.classList.contains('staged')), true);
  await session.bridge.op('sim.set_faults', { status: 3 });
  await page.click('#settings-apply');
  await waitText(page, 'status-line', /param_set \(apply\) failed: .+$/);
  await session.bridge.op('sim.set_faults', {});
  assert.equal(await field.evaluate((el) => el.classList.contains('staged')), true);
  assert.equal(await pedal(256), globals[0].value);

  const from = commands.length;
  await page.click('#settings-apply');
  await until(pedal.bind(null, 256), (v) => v === Number(other), 'the global setting on the pedal');
  await page.waitForFunction(() => !document.querySelector('#global-card .field[data-id="256"]').classList.contains('staged'), null, { timeout: WAIT_MS });
  const sent = commands.slice(from).filter((c) => c.cmd === 'param_set' || c.cmd === 'edit_buffer_write');
  assert.deepEqual(sent, [{ cmd: 'param_set', args: { params: [{ id: 256, value: Number(other) }] } }]);
});

test('a refused param_set puts the knob back to the pedal\'s value and says why on the status line', async () => {
  await sleep(900);
  const held = await pedal(COMP);
  await knob(COMP).focus();
  await session.bridge.op('sim.set_faults', { status: 3 });
  try {
    await page.keyboard.press(held < 127 ? 'ArrowUp' : 'ArrowDown');
    await waitText(page, 'status-line', /param_set \(cell\) failed: .+$/);
  } finally {
    await session.bridge.op('sim.set_faults', {});
  }
  await until(shown.bind(null, COMP), (v) => v === held, 'the knob back at the pedal\'s value');
  assert.equal(await pedal(COMP), held);
});
