// Figures of the page in Chromium over --serve, printed beside their goal or floor, not asserted:
//   - time from the app's process start to the page ready (header and Connect shown), over several starts
//     (goal: at most 1.0 s); the browser and its tab are open already, as the window's web view is part of the
//     app but Chromium's own start is not;
//   - time from pressing Connect to the header showing the sound's name, with the virtual pedal at USB pacing.
//   node bench/connect_bench.mjs [connects, default 15] [starts, default 7]   (VORLANE_APP: the binary, as for
//   the e2e tests)
//
// The floor of Connect is what the flow's round trips to the pedal cost at USB full speed before the name can
// show: one 64-byte report per 1 ms frame each way, for device_info, status_read and edit_buffer_read.

import { performance } from 'node:perf_hooks';

import { startApp } from '../e2e/lib/app.mjs';
import { openBrowser } from '../e2e/lib/browser.mjs';
import { startSession } from '../e2e/lib/session.mjs';

const runs = Number(process.argv[2] ?? 15);
const starts = Number(process.argv[3] ?? 7);
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const seconds = (ms) => (ms / 1000).toFixed(3);

async function measureStarts() {
  const browser = await openBrowser();
  const outside = [];
  const ownCount = [];
  try {
    for (let i = 0; i < starts; i++) {
      const page = await browser.context.newPage();
      const begun = performance.now();
      const app = await startApp();
      try {
        await page.goto(app.url);
        await page.locator('#app-header').waitFor({ state: 'visible' });
        await page.locator('#hid-connect').waitFor({ state: 'visible' });
        outside.push(performance.now() - begun);
        // The app's own count, from its process start to the page's app.ready.
        while (!/page ready/.test(app.stderr())) await new Promise((r) => setTimeout(r, 5));
        ownCount.push(Number(/page ready \(([\d.]+) s after start\)/.exec(app.stderr())[1]) * 1000);
      } finally {
        await page.close();
        await app.stop();
      }
    }
  } finally {
    await browser.close();
  }
  console.log(
    `process start to page ready (header and Connect shown): median ${seconds(median(outside))} s, best ` +
      `${seconds(Math.min(...outside))} s, worst ${seconds(Math.max(...outside))} s over ${starts} starts ` +
      `(the app counts ${seconds(median(ownCount))} s to its app.ready); goal <= 1.0 s`,
  );
}

await measureStarts();
const CHUNK = 58;
const reports = (payload) => Math.max(1, Math.ceil(payload / CHUNK));
// [request payload, response payload] in bytes, status byte included.
const roundTrips = { device_info: [0, 10], status_read: [0, 3], edit_buffer_read: [0, 259] };
const floorMs = Object.values(roundTrips).reduce((sum, [out, back]) => sum + reports(out) + reports(back), 0);

const session = await startSession();
try {
  const page = await session.openPage();
  const times = [];
  for (let i = 0; i < runs; i++) {
    const ms = await page.evaluate(
      () =>
        new Promise((resolve) => {
          const name = document.getElementById('hdr-name');
          const observer = new MutationObserver(() => {
            if (name.disabled || name.value === '') return;
            observer.disconnect();
            resolve(performance.now() - started);
          });
          observer.observe(name, { attributes: true, attributeFilter: ['disabled'] });
          const started = performance.now();
          document.getElementById('hid-connect').click();
        }),
    );
    times.push(ms);
    // Let the rest of the flow finish (banks, global settings, streams) before disconnecting: frames arrive.
    await page.waitForFunction(() => Number.parseInt(document.getElementById('viz-count').textContent, 10) > 0);
    await page.click('#hid-disconnect');
    await page.locator('#hid-connect').waitFor();
  }
  times.sort((a, b) => a - b);
  console.log(
    `connect to name in header: median ${median(times).toFixed(1)} ms, best ${times[0].toFixed(1)} ms, worst ` +
      `${times.at(-1).toFixed(1)} ms over ${runs} connects; floor ${floorMs} ms (${Object.keys(roundTrips).join(', ')} ` +
      `at one report per ms each way)`,
  );
} finally {
  await session.stop();
}
