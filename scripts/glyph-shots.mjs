// Screenshots of the texts whose glyphs the page brings itself ("＋ Save current" on LIBRARY, a conversion note
// with "・" in the drop toast) and of a failure on the status line, for looking at them; not a test.
//   node scripts/glyph-shots.mjs [folder]   (VORLANE_APP: the binary, as for the e2e tests; default /tmp/shots-glyphs)

import { mkdirSync } from 'node:fs';

import { connect, startSession, waitShown, waitText } from '../e2e/lib/session.mjs';
import { wav } from '../e2e/lib/wav.mjs';

const out = process.argv[2] ?? '/tmp/shots-glyphs';
mkdirSync(out, { recursive: true });
const session = await startSession();
try {
  const page = await session.openPage({ viewport: { width: 1140, height: 700 } });
  await connect(page);
  await session.bridge.call('preset_recall', { slot: 1, footswitch: 0 });
  // The page's reads after the recall are over before the fault is set for the write.
  await page.waitForTimeout(1500);
  await page.locator('#hdr-name').fill('NOT STORED');
  await page.click('#hdr-save');
  await waitShown(page, 'confirm-modal');
  // Status 4, StorageError, answers the write.
  await session.bridge.op('sim.set_faults', { status: 4 });
  await page.click('#confirm-ok');
  await page.waitForSelector('#status-line .status-entry.error');
  await session.bridge.op('sim.set_faults', {});
  await page.waitForTimeout(300);
  await page.screenshot({ path: `${out}/edit-failure.png` });
  await page.locator('#status-line').screenshot({ path: `${out}/status-line.png` });
  await page.click('#nav-library');
  await waitText(page, 'slots-status', '128 slots');
  await page.screenshot({ path: `${out}/library.png` });
  await page.locator('#lib-save').screenshot({ path: `${out}/save-current.png` });
  await page.click('#nav-storage');
  await page.click('#hid-storage');
  await waitShown(page, 'storage-band');
  await waitShown(page, 'busy-overlay', false);
  // A 48 kHz file becomes a sample with notes joined by "・".
  const bytes = [...wav({ frames: 4800, period: 100 })];
  await page.evaluate(async (bytes) => {
    const dt = new DataTransfer();
    dt.items.add(new File([new Uint8Array(bytes)], 'pluck.wav'));
    const box = document.querySelector('#storage-local-pane-sample').getBoundingClientRect();
    const at = { clientX: box.left + box.width / 2, clientY: box.top + box.height / 2 };
    document.elementFromPoint(at.clientX, at.clientY).dispatchEvent(new DragEvent('drop', { bubbles: true, cancelable: true, dataTransfer: dt, ...at }));
  }, bytes);
  await page.waitForFunction(() => /・/.test(document.getElementById('drop-toast')?.textContent ?? ''));
  await page.waitForTimeout(400);
  await page.screenshot({ path: `${out}/storage-drop.png` });
  await page.locator('#drop-toast').screenshot({ path: `${out}/drop-toast.png` });
  console.log(page.errors);
} finally {
  await session.stop();
}
