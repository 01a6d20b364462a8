// Screenshots of the difference dialog ("What changed?" after knobs turned on the pedal, LIBRARY's Compare) and
// of the LIBRARY rows' same-sound marks, at 1760 × 980 and 1140 × 700, for looking at them; not a test.
//   node scripts/compare-shots.mjs   (VORLANE_APP: the binary, as for the e2e tests; pictures in /tmp/shots-compare)

import { mkdirSync } from 'node:fs';

import { connect, startSession, waitShown, waitText } from '../e2e/lib/session.mjs';

mkdirSync('/tmp/shots-compare', { recursive: true });
const session = await startSession();
try {
  for (const viewport of [{ width: 1760, height: 980 }, { width: 1140, height: 700 }]) {
    const page = await session.openPage({ viewport });
    await connect(page);
    await session.bridge.call('preset_recall', { slot: 1, footswitch: 0 });
    await page.waitForTimeout(500);
    // A handful of cards: input, an oscillator, a matrix cell, the colour.
    for (const [id, value] of [[0, 99], [1, 40], [3, 30], [2, 3]]) await session.bridge.op('sim.turn_knob', { id, value });
    await waitShown(page, 'hdr-changes');
    await page.screenshot({ path: `/tmp/shots-compare/header-${viewport.width}.png` });
    await page.click('#hdr-changes');
    await waitShown(page, 'diff-modal');
    await page.waitForTimeout(300);
    await page.screenshot({ path: `/tmp/shots-compare/diff-${viewport.width}.png` });
    await page.keyboard.press('Escape');
    await page.click('#nav-library');
    await waitText(page, 'slots-status', '128 slots', 90_000);
    await page.locator('#slot-list [data-key="3"]').click();
    await page.click('#xfer-to-lib');
    await page.waitForTimeout(500);
    await page.locator('#slot-list [data-key="1"]').click();
    await page.locator('#lib-list .row').first().click();
    await page.click('#xfer-compare');
    await waitShown(page, 'diff-modal');
    await page.waitForTimeout(300);
    await page.screenshot({ path: `/tmp/shots-compare/library-diff-${viewport.width}.png` });
    await page.click('#diff-close');
    await page.locator('#slot-list [data-key="3"]').click();
    await page.click('#xfer-compare');
    await waitShown(page, 'diff-modal');
    await page.waitForTimeout(300);
    await page.screenshot({ path: `/tmp/shots-compare/library-same-${viewport.width}.png` });
    await page.click('#diff-close');
    await page.waitForTimeout(300);
    await page.screenshot({ path: `/tmp/shots-compare/library-${viewport.width}.png` });
    await page.click('#nav-edit');
    console.log(viewport.width, page.errors);
    await page.click('#hid-disconnect');
    await page.close();
  }
} finally {
  await session.stop();
}
