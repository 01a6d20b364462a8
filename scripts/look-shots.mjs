// Screenshots of every page at 1760 × 980 and 1140 × 700: offline, in standby, live, in storage mode, and the
// full-window scope; for looking at them, not a test.
//   node scripts/look-shots.mjs [out folder]   (VORLANE_APP: the binary, as for the e2e tests; default /tmp/shots-look)

import { mkdirSync } from 'node:fs';

import { connect, startSession, waitShown, waitText } from '../e2e/lib/session.mjs';

const out = process.argv[2] ?? '/tmp/shots-look';
mkdirSync(out, { recursive: true });
const session = await startSession();
const PAGES = ['edit', 'library', 'storage', 'firmware'];
try {
  for (const viewport of [{ width: 1760, height: 980 }, { width: 1140, height: 700 }]) {
    const page = await session.openPage({ viewport });
    const shoot = async (name) => {
      await page.waitForTimeout(400);
      await page.screenshot({ path: `${out}/${name}-${viewport.width}.png` });
    };
    const all = async (state) => {
      for (const p of PAGES) {
        await page.click(`#nav-${p}`);
        await shoot(`${p}-${state}`);
      }
      await page.click('#nav-edit');
    };
    await all('offline');
    await connect(page);
    await shoot('edit-standby');
    await session.bridge.call('preset_recall', { slot: 1, footswitch: 0 });
    await waitText(page, 'hdr-slot', '001');
    await all('live');
    await page.evaluate(() => document.getElementById('app-main').scrollTo(0, 1e6));
    await shoot('edit-live-bottom');
    await page.evaluate(() => document.getElementById('app-main').scrollTo(0, 0));
    await page.click('#nav-storage');
    await page.click('#hid-storage');
    await waitShown(page, 'storage-band');
    await waitShown(page, 'busy-overlay', false);
    await all('storage');
    await page.click('#nav-storage');
    await shoot('storage-storage');
    // Back to the pedal and off again, for the next size to start offline.
    await page.click('#storage-done');
    await waitText(page, 'conn-state', 'connected');
    await waitShown(page, 'busy-overlay', false);
    await page.click('#hid-disconnect');
    console.log(viewport.width, page.errors);
    await page.close();
  }
} finally {
  await session.stop();
}
