// Screenshots of the LIBRARY page, the restore dialog, the slot picker (for a bank cell and for Save As) and the
// EDIT page's bank grid, at 1760 × 980 and 1140 × 700, for looking at them; not a test.
//   node scripts/library-shots.mjs   (VORLANE_APP: the binary, as for the e2e tests; pictures in /tmp/shots-lib)

import { mkdirSync } from 'node:fs';

import { connect, startSession, waitText } from '../e2e/lib/session.mjs';
mkdirSync('/tmp/shots-lib', { recursive: true });
const session = await startSession();
try {
  for (const viewport of [{ width: 1760, height: 980 }, { width: 1140, height: 700 }]) {
    const page = await session.openPage({ viewport });
    await connect(page);
    await session.bridge.call('preset_recall', { slot: 1, footswitch: 0 });
    await page.waitForTimeout(500);
    await page.screenshot({ path: `/tmp/shots-lib/edit-${viewport.width}.png` });
    await page.click('#nav-library');
    await waitText(page, 'slots-status', '128 slots');
    await page.locator('#slot-list [data-key="2"]').click();
    await page.locator('#lib-save').click();
    await page.waitForTimeout(300);
    await page.locator('#lib-list .row').first().click();
    await page.click('#backup-all');
    await page.waitForFunction(() => /verified|failed/.test(document.getElementById('backup-status').textContent));
    await page.screenshot({ path: `/tmp/shots-lib/library-${viewport.width}.png` });
    await page.locator('.backup-restore').first().click();
    await page.waitForTimeout(500);
    await page.locator('#restore-list [data-key="3"]').click();
    // The buttons enabled by the choice fade in.
    await page.waitForTimeout(400);
    await page.screenshot({ path: `/tmp/shots-lib/restore-${viewport.width}.png` });
    await page.click('#restore-cancel');
    await page.click('#nav-edit');
    await page.locator('.bank-cell').nth(4).click();
    await waitText(page, 'saveas-status', 'Click a row to select');
    await page.locator('#saveas-list [data-key="5"]').click();
    await page.waitForTimeout(400);
    await page.screenshot({ path: `/tmp/shots-lib/picker-bank-${viewport.width}.png` });
    await page.click('#saveas-cancel');
    await page.click('#hdr-saveas');
    await waitText(page, 'saveas-status', 'Click a row to select');
    await page.locator('#saveas-list [data-key="6"]').click();
    await page.waitForTimeout(400);
    await page.screenshot({ path: `/tmp/shots-lib/picker-saveas-${viewport.width}.png` });
    await page.click('#saveas-cancel');
    console.log(viewport.width, page.errors);
    await page.click('#hid-disconnect');
    await page.close();
  }
} finally {
  await session.stop();
}
