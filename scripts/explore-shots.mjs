// Screenshots of the EDIT page with the sound explorer open (a round made, one variation heard and kept, OSC A
// locked), at 1760 × 980 and 1140 × 700, for looking at them; not a test.
//   node scripts/explore-shots.mjs   (VORLANE_APP: the binary, as for the e2e tests; pictures in /tmp/shots-explore)

import { mkdirSync } from 'node:fs';

import { connect, startSession } from '../e2e/lib/session.mjs';
mkdirSync('/tmp/shots-explore', { recursive: true });
const session = await startSession();
try {
  for (const viewport of [{ width: 1760, height: 980 }, { width: 1140, height: 700 }]) {
    const page = await session.openPage({ viewport });
    await connect(page);
    await session.bridge.call('preset_recall', { slot: 1, footswitch: 0 });
    await page.waitForTimeout(500);
    await page.click('#explore-open');
    await page.locator('.explore-lock[data-card="OSC A"]').click();
    await page.click('#explore-vary');
    await page.click('#explore-var-1');
    await page.waitForSelector('#explore-var-1.heard');
    await page.click('#explore-keep');
    await page.click('#explore-var-2');
    await page.waitForSelector('#explore-var-2.heard');
    await page.mouse.move(0, 0);
    await page.waitForTimeout(300);
    await page.screenshot({ path: `/tmp/shots-explore/explore-${viewport.width}.png` });
    console.log(viewport.width, page.errors);
    await page.click('#hid-disconnect');
    await page.close();
  }
} finally {
  await session.stop();
}
