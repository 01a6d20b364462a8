// Two runs of the LIBRARY page over all 128 slots, in Chromium over --serve with the virtual pedal at USB pacing;
// printed beside their floors, not asserted:
// - "Backup all slots": from the click to the finished status (the set written and read back, verified);
// - the slot picker: from opening (the header's Save As) to 128 named rows, with the slots read at connect.
//   node bench/library_bench.mjs [runs, default 5]   (VORLANE_APP: the binary, as for the e2e tests)
//
// The floors are what the round trips to the pedal cost at USB full speed: one 64-byte report per 1 ms frame each
// way; a backup needs every slot's image (preset_read) once. Beside the backup's computed floor, the same 128
// image reads straight over the bridge (8 on their way at once, as the page keeps them) are measured in the same
// run. Goals: the backup within 1.1 times those reads, verification included; the picker with the slots known
// within 50 ms.

import { connect, startSession } from '../e2e/lib/session.mjs';

const runs = Number(process.argv[2] ?? 5);
const CHUNK = 58;
const SLOTS = 128;
const reports = (payload) => Math.max(1, Math.ceil(payload / CHUNK));
// Request and response payloads in bytes, status byte included.
const floorMs = (out, back) => SLOTS * (reports(out) + reports(back));
const backupFloor = floorMs(1, 260);
const BACKUP_GOAL = 1.1;
const PICKER_GOAL_MS = 50;

// 128 image reads over the bridge, 8 on their way at once.
async function imageReads(call) {
  const started = performance.now();
  let next = 0;
  const worker = async () => {
    while (next < SLOTS) await call('preset_read', { slot: next++ });
  };
  await Promise.all(Array.from({ length: 8 }, worker));
  return performance.now() - started;
}

const median = (times) => [...times].sort((a, b) => a - b)[Math.floor(times.length / 2)];

function summary(label, times, floor) {
  const sorted = [...times].sort((a, b) => a - b);
  return (
    `${label}: median ${median(times).toFixed(0)} ms, best ${sorted[0].toFixed(0)} ms, worst ${sorted.at(-1).toFixed(0)} ms ` +
    `over ${times.length} runs; ${floor}`
  );
}

const session = await startSession();
try {
  const page = await session.openPage();
  await connect(page);
  await page.click('#nav-library');
  await page.waitForFunction(() => document.getElementById('slots-status')?.textContent === '128 slots');

  const backups = [];
  const reads = [];
  for (let i = 0; i < runs; i++) {
    reads.push(await imageReads(session.bridge.call));
    await page.locator('#backup-all:not([disabled])').waitFor();
    backups.push(
      await page.evaluate(
        () =>
          new Promise((resolve, reject) => {
            const status = document.getElementById('backup-status');
            const observer = new MutationObserver(() => {
              const shown = status.textContent ?? '';
              if (/verified$/.test(shown)) {
                observer.disconnect();
                resolve(performance.now() - started);
              } else if (/failed/.test(shown)) {
                observer.disconnect();
                reject(new Error(shown));
              }
            });
            observer.observe(status, { childList: true, characterData: true, subtree: true });
            const started = performance.now();
            document.getElementById('backup-all').click();
          }),
      ),
    );
    // Stamps are to the second: the next set needs a new one.
    await page.waitForTimeout(1000);
  }

  const pickers = [];
  for (let i = 0; i < runs; i++) {
    pickers.push(
      await page.evaluate(
        () =>
          new Promise((resolve) => {
            const list = document.getElementById('saveas-list');
            const observer = new MutationObserver(() => {
              if (list.querySelectorAll('.row').length < 128) return;
              observer.disconnect();
              resolve(performance.now() - started);
            });
            observer.observe(list, { childList: true });
            const started = performance.now();
            document.getElementById('hdr-saveas').click();
          }),
      ),
    );
    await page.click('#saveas-cancel');
  }

  const readsMs = median(reads);
  console.log(summary('128 image reads over the bridge', reads, `floor ${backupFloor} ms`));
  console.log(
    summary('Backup all slots, click to verified status', backups, `floor ${backupFloor} ms`) +
      `; ${(median(backups) / readsMs).toFixed(2)}× the image reads (goal ≤ ${BACKUP_GOAL}×)`,
  );
  console.log(summary('slot picker, slots known, opening to 128 named rows', pickers, `goal ≤ ${PICKER_GOAL_MS} ms`));
} finally {
  await session.stop();
}
