// Screenshots of the History view after a few writes of slot 1, the status line's "Undo", and the firmware
// safety net's report with the restore dialog it opens, at 1760 × 980 and 1140 × 700, for looking at them; not a
// test.
//   node scripts/history-shots.mjs   (VORLANE_APP: the binary, as for the e2e tests; pictures in /tmp/shots-history)

import { mkdirSync } from 'node:fs';

import { connect, startSession, waitText } from '../e2e/lib/session.mjs';
mkdirSync('/tmp/shots-history', { recursive: true });
const session = await startSession();
const call = (cmd, args) => session.bridge.call(cmd, args);
try {
  await call('connect', { path: null });
  const image = (await call('preset_read', { slot: 1 })).vps;
  for (const [i, value] of [10, 20, 30].entries()) {
    const next = [...image];
    next[1] = value;
    next[2 + i] = (next[2 + i] + 5) % 100;
    await call('preset_write', { slot: 1, vps: next, op: i === 1 ? 'slot_from:0a1b2c3d:BIG_SAW.vps' : null });
  }
  await call('disconnect');
  for (const viewport of [{ width: 1760, height: 980 }, { width: 1140, height: 700 }]) {
    const page = await session.openPage({ viewport });
    await connect(page);
    await session.bridge.call('preset_recall', { slot: 1, footswitch: 0 });
    await page.waitForTimeout(500);
    await session.bridge.op('sim.turn_knob', { id: 1, value: 77 });
    await page.click('#hdr-save');
    await page.click('#confirm-ok');
    await page.locator('#status-line .status-action').first().waitFor();
    await page.screenshot({ path: `/tmp/shots-history/undo-${viewport.width}.png` });
    await page.click('#hdr-slot');
    await waitText(page, 'history-status', /^Pick a version/);
    await page.waitForTimeout(500);
    await page.locator('#history-list .history-restore').first().click();
    await page.screenshot({ path: `/tmp/shots-history/history-${viewport.width}.png` });
    await page.click('#history-close');
    await page.click('#nav-firmware');
    await page.click('#hid-storage-fw');
    await page.locator('#fw-band:not([hidden])').waitFor({ state: 'attached', timeout: 60_000 });
    await session.bridge.op('sim.set_firmware', { version: viewport.width > 1500 ? "1.9.0" : "1.9.1" });
    await session.bridge.op('sim.corrupt_slot', { slot: 1, offset: 1 });
    await session.bridge.op('sim.corrupt_slot', { slot: 4, offset: 3 });
    await call('msc_eject');
    const report = page.locator('#status-line .status-entry', { hasText: /^firmware / });
    await report.waitFor({ timeout: 60_000 });
    await page.screenshot({ path: `/tmp/shots-history/fw-report-${viewport.width}.png` });
    await report.locator('.status-action').click();
    await page.locator('#restore-list .restore-row.marked').first().waitFor();
    await page.waitForTimeout(400);
    await page.screenshot({ path: `/tmp/shots-history/fw-restore-${viewport.width}.png` });
    await page.click('#restore-cancel');
    console.log(viewport.width, page.errors);
    await page.click('#hid-disconnect');
    await page.close();
  }
} finally {
  await session.stop();
}
