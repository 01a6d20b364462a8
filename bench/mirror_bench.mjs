// Main-thread cost of the live pictures, in Chromium over --serve with the virtual pedal streaming scope and
// telemetry frames: the EDIT page open with every panel on screen (a tall window, so nothing is scrolled away).
// Printed, not asserted.
//   node bench/mirror_bench.mjs [seconds, default 60]   (VORLANE_APP: the binary, as for the e2e tests)
//
// The pictures draw in animation-frame callbacks (the newest frame of each stream, once per animation frame), so
// every callback is timed; frames that came in but were never drawn count as dropped. The JS heap is read after
// the first tenth of the run and at its end (performance.memory, Chromium's rounded figure).

import { startSession } from '../e2e/lib/session.mjs';

const seconds = Number(process.argv[2] ?? 60);
const SCOPE_MODE_ID = 222;

const session = await startSession();
try {
  await session.browser.context.addInitScript(() => {
    const times = [];
    window.rafTimes = times;
    const request = window.requestAnimationFrame.bind(window);
    window.requestAnimationFrame = (callback) =>
      request((at) => {
        const started = performance.now();
        callback(at);
        times.push(performance.now() - started);
      });
  });
  const page = await session.openPage({ viewport: { width: 1760, height: 3000 } });
  await page.click('#hid-connect');
  await page.waitForFunction(() => document.getElementById('editor')?.dataset.view === 'standby' || document.getElementById('editor')?.dataset.view === 'normal');
  await session.bridge.op('sim.recall', { slot: 3 });
  // LISSAJOUS: a busy style with lines and points every frame.
  await session.bridge.op('sim.turn_knob', { id: SCOPE_MODE_ID, value: 9 });
  await page.waitForFunction(() => document.getElementById('editor')?.dataset.view === 'normal');

  const sample = () =>
    page.evaluate(() => ({
      viz: Number.parseInt(document.getElementById('viz-count').textContent, 10),
      telem: Number(/\d+/.exec(document.getElementById('telem-count').textContent)?.[0]),
      scopeDrawn: Number(document.getElementById('scope-canvas').dataset.drawn ?? 0),
      telemDrawn: Number(document.getElementById('env-canvas').dataset.drawn ?? 0),
      heap: performance.memory?.usedJSHeapSize ?? NaN,
      callbacks: window.rafTimes.splice(0),
    }));

  await page.waitForTimeout(2000);
  const start = await sample();
  await page.waitForTimeout((seconds * 1000) / 10);
  const early = await sample();
  await page.waitForTimeout((seconds * 1000 * 9) / 10);
  const end = await sample();

  const times = [...early.callbacks, ...end.callbacks].sort((a, b) => a - b);
  const at = (q) => times[Math.min(times.length - 1, Math.floor(q * times.length))] ?? NaN;
  const viz = end.viz - start.viz;
  const telem = end.telem - start.telem;
  const mb = (bytes) => (bytes / 1048576).toFixed(1);
  console.log(
    `animation-frame work: median ${at(0.5).toFixed(2)} ms, 95th percentile ${at(0.95).toFixed(2)} ms, worst ` +
      `${at(1).toFixed(2)} ms over ${times.length} callbacks in ${seconds} s`,
  );
  console.log(
    `scope: ${viz} frames in, ${end.scopeDrawn - start.scopeDrawn} drawn (${(viz / seconds).toFixed(1)} per s); ` +
      `telemetry: ${telem} frames in, ${end.telemDrawn - start.telemDrawn} drawn`,
  );
  console.log(`JS heap: ${mb(early.heap)} MB after ${seconds / 10} s, ${mb(end.heap)} MB after ${seconds} s`);
  if (page.errors.length) console.log(`page errors: ${page.errors.join('; ')}`);
} finally {
  await session.stop();
}
