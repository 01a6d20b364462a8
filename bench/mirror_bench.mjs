// Main-thread cost of the live pictures, in Chromium over --serve with the virtual pedal streaming scope and
// telemetry frames: the EDIT page open with every panel on screen (a tall window, so nothing is scrolled away).
// Printed, not asserted.
//   node bench/mirror_bench.mjs [seconds, default 60]   (VORLANE_APP: the binary, as for the e2e tests)
//   VORLANE_MIRROR_SOAK_MINUTES=10 node bench/mirror_bench.mjs   (the long heap run: JS heap after 1 minute and
//                                                                 after 10; the frame figures cover the whole run)
//
// The pictures draw in animation-frame callbacks (the newest frame of each stream, once per animation frame): the
// scope in one callback, the monitor panels in another. Every callback is timed and counted for the stream whose
// picture it drew; frames that came in but were never drawn count as dropped. The JS heap is
// performance.memory's (Chromium's rounded figure), read after a garbage collection so it shows what is kept.

import { startSession } from '../e2e/lib/session.mjs';

const soakMinutes = Number(process.env.VORLANE_MIRROR_SOAK_MINUTES ?? 0);
const seconds = soakMinutes > 0 ? soakMinutes * 60 : Number(process.argv[2] ?? 60);
// The early heap reading: after a minute of a long run, after a tenth of a short one.
const earlySeconds = soakMinutes > 0 ? 60 : seconds / 10;
const SCOPE_MODE_ID = 222;

const session = await startSession();
try {
  await session.browser.context.addInitScript(() => {
    const times = { scope: [], telemetry: [] };
    window.rafTimes = times;
    const request = window.requestAnimationFrame.bind(window);
    // Animation frames the page ran at all: with fewer than 30 a second, frames are dropped for want of them.
    window.animationFrames = 0;
    const counted = () => {
      window.animationFrames++;
      request(counted);
    };
    const drawnOf = (id) => window.vorlaneDrawn[id];
    request(counted);
    window.requestAnimationFrame = (callback) =>
      request((at) => {
        const scope = drawnOf('scope-canvas');
        const telemetry = drawnOf('env-canvas');
        const started = performance.now();
        callback(at);
        const took = performance.now() - started;
        if (drawnOf('scope-canvas') !== scope) times.scope.push(took);
        else if (drawnOf('env-canvas') !== telemetry) times.telemetry.push(took);
      });
  });
  const page = await session.openPage({ viewport: { width: 1760, height: 3000 } });
  const cdp = await session.browser.context.newCDPSession(page);
  await page.click('#hid-connect');
  await page.waitForFunction(() => document.getElementById('editor')?.dataset.view === 'standby' || document.getElementById('editor')?.dataset.view === 'normal');
  await session.bridge.op('sim.recall', { slot: 3 });
  // LISSAJOUS: a busy style with lines and points every frame.
  await session.bridge.op('sim.turn_knob', { id: SCOPE_MODE_ID, value: 9 });
  await page.waitForFunction(() => document.getElementById('editor')?.dataset.view === 'normal');

  const sample = async () => {
    await cdp.send('HeapProfiler.collectGarbage');
    return page.evaluate(() => {
      const taken = {};
      for (const [stream, list] of Object.entries(window.rafTimes)) taken[stream] = list.splice(0);
      return {
        viz: Number.parseInt(document.getElementById('viz-count').textContent, 10),
        telem: Number(/\d+/.exec(document.getElementById('telem-count').textContent)?.[0]),
        scopeDrawn: window.vorlaneDrawn['scope-canvas'] ?? 0,
        telemDrawn: window.vorlaneDrawn['env-canvas'] ?? 0,
        heap: performance.memory?.usedJSHeapSize ?? NaN,
        animationFrames: window.animationFrames,
        times: taken,
      };
    });
  };

  await page.waitForTimeout(2000);
  const start = await sample();
  await page.waitForTimeout(earlySeconds * 1000);
  const early = await sample();
  await page.waitForTimeout((seconds - earlySeconds) * 1000);
  const end = await sample();

  const stats = (stream) => {
    const times = [...early.times[stream], ...end.times[stream]].sort((a, b) => a - b);
    const at = (q) => (times[Math.min(times.length - 1, Math.floor(q * times.length))] ?? NaN).toFixed(2);
    return `median ${at(0.5)} ms, 95th percentile ${at(0.95)} ms, worst ${at(1)} ms over ${times.length} frames drawn`;
  };
  const viz = end.viz - start.viz;
  const telem = end.telem - start.telem;
  const scopeDrawn = end.scopeDrawn - start.scopeDrawn;
  const telemDrawn = end.telemDrawn - start.telemDrawn;
  const mb = (bytes) => (bytes / 1048576).toFixed(1);
  console.log(`over ${seconds} s:`);
  console.log(`scope frame drawing: ${stats('scope')}`);
  console.log(`telemetry frame drawing (every panel): ${stats('telemetry')}`);
  console.log(
    `scope: ${viz} frames in (${(viz / seconds).toFixed(1)} per s), ${scopeDrawn} drawn, ${viz - scopeDrawn} dropped; ` +
      `telemetry: ${telem} frames in (${(telem / seconds).toFixed(1)} per s), ${telemDrawn} drawn, ${telem - telemDrawn} dropped`,
  );
  console.log(`animation frames the browser ran: ${((end.animationFrames - start.animationFrames) / seconds).toFixed(1)} per s`);
  console.log(`JS heap: ${mb(early.heap)} MB after ${earlySeconds} s, ${mb(end.heap)} MB after ${seconds} s`);
  if (page.errors.length) console.log(`page errors: ${page.errors.join('; ')}`);
} finally {
  await session.stop();
}
