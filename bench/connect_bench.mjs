// Time from pressing Connect to the header showing the sound's name, in Chromium over --serve with the virtual
// pedal at USB pacing; printed beside its floor, not asserted.
//   node bench/connect_bench.mjs [runs, default 15]   (VORLANE_APP: the binary, as for the e2e tests)
//
// The floor is what the flow's round trips to the pedal cost at USB full speed before the name can show: one
// 64-byte report per 1 ms frame each way, for device_info, status_read and edit_buffer_read.

import { startSession } from '../e2e/lib/session.mjs';

const runs = Number(process.argv[2] ?? 15);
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
  const median = times[Math.floor(times.length / 2)];
  console.log(
    `connect to name in header: median ${median.toFixed(1)} ms, best ${times[0].toFixed(1)} ms, worst ` +
      `${times.at(-1).toFixed(1)} ms over ${runs} connects; floor ${floorMs} ms (${Object.keys(roundTrips).join(', ')} ` +
      `at one report per ms each way)`,
  );
} finally {
  await session.stop();
}
