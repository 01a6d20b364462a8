// The sound explorer on the EDIT page against the virtual pedal: the variations heard on the pedal are the ones
// the pure modules make from the seed shown, Keep and Next round breed, Back walks the trail, a locked card stays
// as it was, undo takes a variation back, and a morph drag ends on the pedal with one param_set in flight at most.

import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { connect, startSession, waitText } from '../lib/session.mjs';
import { importUi } from '../lib/ui-modules.mjs';

const WAIT_MS = 20_000;
const SLOT = 5;
const OSC_A = [2, 3, 4, 5, 6, 7];

let session;
let page;
let explore;
// The sound recalled from the slot: A of the compare.
let recalled;
// The slot as it was before the explorer ran.
let stored;
// param_set requests sent and not answered yet, and the most there ever were at once.
const inFlight = new Set();
let mostInFlight = 0;

before(async () => {
  explore = await importUi(`
    export { DEFAULT_VARY, varySound } from './explore/vary';
    export { startTrail, toggleKept, nextRound } from './explore/breed';
    export { morphAt } from './explore/morph';
  `);
  session = await startSession();
  page = await session.openPage();
  await page.routeWebSocket(/\/ipc/, (ws) => {
    const server = ws.connectToServer();
    ws.onMessage((message) => {
      const parsed = JSON.parse(message);
      if (parsed.cmd === 'param_set') {
        inFlight.add(parsed.id);
        mostInFlight = Math.max(mostInFlight, inFlight.size);
      }
      server.send(message);
    });
    server.onMessage((message) => {
      inFlight.delete(JSON.parse(message).id);
      ws.send(message);
    });
  });
  await page.reload();
  await page.locator('#app-version').filter({ hasText: /^v\d/ }).waitFor({ timeout: WAIT_MS });
  await connect(page);
  await session.bridge.op('sim.recall', { slot: SLOT });
  await waitText(page, 'hdr-slot', String(SLOT).padStart(3, '0'));
  await page.waitForFunction(() => document.getElementById('editor')?.dataset.view === 'normal', null, { timeout: WAIT_MS });
  recalled = await pedalImage();
  stored = await slotImage();
  await page.click('#explore-open');
  await page.locator('#explore-panel').waitFor({ state: 'visible', timeout: WAIT_MS });
});

after(async () => {
  await session?.stop();
});

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const pedalImage = () => session.bridge.call('edit_buffer_read');
const slotImage = async () => (await session.bridge.call('preset_read', { slot: SLOT })).vps;

// Waits until the pedal's edit buffer is `image`.
async function pedalBecomes(image, what) {
  const deadline = Date.now() + WAIT_MS;
  for (;;) {
    const held = await pedalImage();
    if (held.length === image.length && held.every((v, i) => v === image[i])) return;
    if (Date.now() > deadline) {
      const diff = held.flatMap((v, i) => (v === image[i] ? [] : [`${i}: ${v}≠${image[i]}`]));
      assert.fail(`the pedal never held ${what}; differs at ${diff.slice(0, 12).join(', ')}`);
    }
    await sleep(50);
  }
}

// The round shown and its seed, from "round 3 · seed 4fa1".
async function shownRound() {
  const text = (await page.locator('#explore-round').textContent()) ?? '';
  const m = /^round (\d+) · seed ([0-9a-f]{4})$/.exec(text.trim());
  assert.ok(m, `round text: ${JSON.stringify(text)}`);
  return { n: Number(m[1]), seed: parseInt(m[2], 16) };
}

async function hear(i, sound) {
  await page.locator(`#explore-var-${i}:not([disabled])`).click();
  await pedalBecomes(sound, `variation ${i + 1}`);
  await page.locator(`#explore-var-${i}.heard`).waitFor({ timeout: WAIT_MS });
}

// Round 1 as the page made it, rebuilt from its seed.
let round1;
let seed1;

test('Vary makes four variations from the seed shown, and each one heard is what the pedal holds', async () => {
  await page.click('#explore-vary');
  const { n, seed } = await shownRound();
  assert.equal(n, 1);
  seed1 = seed;
  round1 = explore.varySound(recalled, seed, explore.DEFAULT_VARY, new Set());
  for (const [i, sound] of round1.entries()) {
    assert.notDeepEqual(sound, recalled);
    await hear(i, sound);
  }
  // Key 2 plays the second.
  await page.locator('#explore-panel').click({ position: { x: 5, y: 5 } });
  await page.keyboard.press('2');
  await pedalBecomes(round1[1], 'variation 2 (key 2)');
});

test('undo after hearing puts the variation heard before back', async () => {
  await page.locator('#edit-undo:not([disabled])').click();
  await pedalBecomes(round1[3], 'variation 4 again');
  await page.locator('#explore-var-3.heard').waitFor({ timeout: WAIT_MS });
});

test('Keep two and Next round breeds from them; Back walks to each round’s start', async () => {
  await hear(0, round1[0]);
  await page.click('#explore-keep');
  await hear(2, round1[2]);
  await page.click('#explore-keep');
  assert.equal(await page.locator('.explore-var.kept').count(), 2);
  await page.click('#explore-next');
  const { n, seed } = await shownRound();
  assert.equal(n, 2);
  let trail = explore.startTrail(recalled, seed1, explore.DEFAULT_VARY, new Set());
  trail = explore.toggleKept(explore.toggleKept(trail, 0), 2);
  const round2 = explore.nextRound(trail, round1[2], seed, new Set()).rounds[1].sounds;
  await hear(1, round2[1]);

  await page.click('#explore-back');
  await pedalBecomes(round1[2], 'the sound round 2 started from');
  await waitText(page, 'explore-round', /^round 1 · /);
  await page.click('#explore-back');
  await pedalBecomes(recalled, 'the sound round 1 started from');
});

test('a locked OSC A keeps its bytes over three rounds', async () => {
  const lock = page.locator('.explore-lock[data-card="OSC A"]');
  await lock.click();
  assert.equal(await lock.getAttribute('aria-pressed'), 'true');
  const start = await pedalImage();
  const oscA = OSC_A.map((id) => start[id]);
  await page.click('#explore-vary');
  let changedElsewhere = 0;
  for (let round = 1; round <= 3; round++) {
    assert.equal((await shownRound()).n, round);
    for (let i = 0; i < 4; i++) {
      await page.locator(`#explore-var-${i}:not([disabled])`).click();
      await page.locator(`#explore-var-${i}.heard`).waitFor({ timeout: WAIT_MS });
      const held = await pedalImage();
      assert.deepEqual(OSC_A.map((id) => held[id]), oscA, `round ${round}, variation ${i + 1}`);
      if (held.some((v, id) => v !== start[id])) changedElsewhere++;
    }
    await page.click('#explore-keep');
    if (round < 3) await page.click('#explore-next');
  }
  assert.ok(changedElsewhere > 0, 'the variations changed nothing at all');
});

test('a morph drag between A and B ends on the pedal, one param_set in flight at most', async () => {
  const b = await pedalImage();
  const morph = page.locator('#explore-morph');
  await morph.waitFor({ state: 'attached' });
  assert.equal(await morph.isDisabled(), false);
  mostInFlight = 0;
  await page.evaluate(async () => {
    const input = document.getElementById('explore-morph');
    for (let v = 95; v >= 35; v -= 5) {
      input.value = String(v);
      input.dispatchEvent(new Event('input', { bubbles: true }));
      await new Promise((resolve) => setTimeout(resolve, 4));
    }
    input.dispatchEvent(new Event('change', { bubbles: true }));
  });
  await pedalBecomes(explore.morphAt(recalled, b, 35), 'the morph at 35');
  assert.ok(mostInFlight >= 1, 'the drag sent nothing live');
  assert.equal(mostInFlight, 1);
  // The drag is one undo step: undo brings B back whole.
  await page.locator('#edit-undo:not([disabled])').click();
  await pedalBecomes(b, 'B after undoing the morph');
});

test('nothing went to the slot; saving the sound starts the explorer over', async () => {
  assert.deepEqual(await slotImage(), stored);
  assert.notEqual(await page.locator('#explore-round').textContent(), '');
  await page.click('#hdr-save');
  await page.locator('#confirm-modal').waitFor({ state: 'visible', timeout: WAIT_MS });
  await page.click('#confirm-ok');
  await page.locator('#hdr-dirty').waitFor({ state: 'hidden', timeout: WAIT_MS });
  await waitText(page, 'explore-round', '');
  assert.equal(await page.locator('#explore-var-0').isDisabled(), true);
  assert.equal(await page.locator('.explore-lock[aria-pressed="true"]').count(), 0);
  // Closing takes the lock icons off the cards.
  await page.click('#explore-close');
  assert.equal(await page.locator('.explore-lock').count(), 0);
  assert.equal(await page.locator('#explore-panel').isHidden(), true);
});
