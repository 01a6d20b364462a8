// Figures of the page in Chromium over --serve, printed beside their goal or floor, not asserted:
//   - time from the app's process start to the page ready (header and Connect shown), over several starts
//     (goal: at most 1.0 s); the browser and its tab are open already, as the window's web view is part of the
//     app but Chromium's own start is not;
//   - time from pressing Connect to the header showing the sound's name, with the virtual pedal at USB pacing,
//     beside its floor: the round trips of the flow, that is the very calls the page sent before the name showed,
//     one after another through the stdio door of a second app with its own virtual pedal, after each connect of
//     the page (goal: at most 1.5x the floor, medians). Also printed: what the reports alone cost at USB full
//     speed (one 64-byte report per 1 ms frame each way, for device_info, status_read and edit_buffer_read).
//   node bench/connect_bench.mjs [connects, default 15] [starts, default 7]   (VORLANE_APP: the binary, as for
//   the e2e tests)

import { performance } from 'node:perf_hooks';

import { startApp } from '../e2e/lib/app.mjs';
import { openBrowser } from '../e2e/lib/browser.mjs';
import { startSession } from '../e2e/lib/session.mjs';
import { median, recordPageCalls, spread, startStdioApp } from './stdio_app.mjs';

const runs = Number(process.argv[2] ?? 15);
const starts = Number(process.argv[3] ?? 7);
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
const reportsMs = Object.values(roundTrips).reduce((sum, [out, back]) => sum + reports(out) + reports(back), 0);

// The calls one after another, each once the one before has answered, as the flow makes them: the whole time in ms.
async function replay(stdio, calls) {
  const begun = performance.now();
  for (const call of calls) await stdio.call(call.cmd, call.args);
  return performance.now() - begun;
}

const session = await startSession();
const stdio = startStdioApp();
try {
  await session.browser.context.addInitScript(recordPageCalls);
  const page = await session.openPage();
  const times = [];
  const floors = [];
  let flow = [];
  const waited = [];  // per connect: the time the page's calls were out, the rest being the page's own work
  for (let i = 0; i < runs; i++) {
    // Only the flow's calls are its floor: what the last connect started (its slots' names) is over first.
    await page.waitForFunction(
      () => window.benchCalls.every((c) => c.answeredAt !== null) && performance.now() - (window.benchCalls.at(-1)?.sentAt ?? 0) > 200,
      null,
      { polling: 50, timeout: 20_000 },
    );
    const { ms, started, shown } = await page.evaluate(
      () =>
        new Promise((resolve) => {
          const name = document.getElementById('hdr-name');
          const observer = new MutationObserver(() => {
            if (name.disabled || name.value === '') return;
            observer.disconnect();
            const now = performance.now();
            resolve({ ms: now - started, started, shown: now });
          });
          observer.observe(name, { attributes: true, attributeFilter: ['disabled'] });
          const started = performance.now();
          document.getElementById('hid-connect').click();
        }),
    );
    times.push(ms);
    const sent = await page.evaluate(
      ([from, to]) => window.benchCalls.filter((c) => c.sentAt >= from && c.sentAt <= to),
      [started, shown],
    );
    flow = sent.map(({ cmd, args }) => ({ cmd, args }));
    waited.push(sent.reduce((sum, c) => sum + (c.answeredAt - c.sentAt), 0));
    // Let the rest of the flow finish (banks, global settings, streams) before disconnecting: frames arrive.
    await page.waitForFunction(() => Number.parseInt(document.getElementById('viz-count').textContent, 10) > 0);
    await page.click('#hid-disconnect');
    await page.locator('#hid-connect').waitFor();
    floors.push(await replay(stdio, flow));
  }
  const ratio = median(times) / median(floors);
  console.log(
    `connect to name in header: median ${median(times).toFixed(1)} ms, ${spread(times)} ms over ${runs} connects; ` +
      `floor (${flow.map((c) => c.cmd).join(', ')} through stdio, same run) median ${median(floors).toFixed(1)} ms, ` +
      `${spread(floors)} ms; in the page the calls were out ${median(waited).toFixed(1)} ms of it, the rest the ` +
      `page's own work; ${ratio.toFixed(2)}x the floor (goal ≤ 1.5x: ${ratio <= 1.5 ? 'met' : 'MISSED'}); ` +
      `the reports alone ${reportsMs} ms (${Object.keys(roundTrips).join(', ')} at one report per ms each way)`,
  );
} finally {
  await stdio.stop();
  await session.stop();
}
