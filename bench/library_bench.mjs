// Two runs of the LIBRARY page over all 128 slots, in Chromium over --serve with the virtual pedal at USB pacing;
// printed beside their floors, not asserted:
// - "Backup all slots": from the click to the finished status (the set written and read back, verified);
// - the slot picker: from opening (the header's Save As) to 128 named rows.
//   node bench/library_bench.mjs [runs, default 5]   (VORLANE_APP: the binary, as for the e2e tests)
//
// The floors are what the round trips to the pedal cost at USB full speed: one 64-byte report per 1 ms frame each
// way; a backup needs every slot's image (preset_read), the picker every slot's meta (preset_meta_read).

import { connect, startSession } from '../e2e/lib/session.mjs';

const runs = Number(process.argv[2] ?? 5);
const CHUNK = 58;
const SLOTS = 128;
const reports = (payload) => Math.max(1, Math.ceil(payload / CHUNK));
// Request and response payloads in bytes, status byte included.
const floorMs = (out, back) => SLOTS * (reports(out) + reports(back));
const backupFloor = floorMs(1, 260);
const pickerFloor = floorMs(1, 45);

function summary(label, times, floor) {
  times.sort((a, b) => a - b);
  const median = times[Math.floor(times.length / 2)];
  return (
    `${label}: median ${median.toFixed(0)} ms, best ${times[0].toFixed(0)} ms, worst ${times.at(-1).toFixed(0)} ms ` +
    `over ${times.length} runs; floor ${floor} ms`
  );
}

const session = await startSession();
try {
  const page = await session.openPage();
  await connect(page);
  await page.click('#nav-library');
  await page.waitForFunction(() => document.getElementById('slots-status')?.textContent === '128 slots');

  const backups = [];
  for (let i = 0; i < runs; i++) {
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

  console.log(summary('Backup all slots, click to verified status', backups, backupFloor));
  console.log(summary('slot picker, opening to 128 named rows', pickers, pickerFloor));
} finally {
  await session.stop();
}
