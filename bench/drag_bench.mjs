// A knob dragged for one second on the EDIT page, in Chromium over --serve with the virtual pedal: the main
// thread's time per drag event (p95 over the runs, goal at most 4 ms), the param_set calls the drag sends
// against the round trips that fit in that second, and the most calls ever in flight at once (goal: one).
// Then the drag's param_set round trip as the page sees it (p95) beside its floor: the same calls through the
// stdio door of a second app, measured in the same run (each page run is followed by its replay there, paced as
// the page sent them); goal p95 at most 2x the floor's. Between the two, the same calls through the same bridge
// from a WebSocket client outside the browser: what the bridge costs, apart from the page. Printed, not asserted.
//   node bench/drag_bench.mjs [runs, default 5]   (VORLANE_APP: the binary, as for the e2e tests)

import { performance } from 'node:perf_hooks';

import { startSession, connect, waitText } from '../e2e/lib/session.mjs';
import { median, p95, recordPageCalls, spread, startStdioApp } from './stdio_app.mjs';

const runs = Number(process.argv[2] ?? 5);
const SENS = 0;
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The calls as the page sent them, one after another as the page's sender does (the next once the last has
// answered), each no earlier than the page sent it after the first; their round trips in ms. `door.call` resolves
// with the reply and its round trip.
async function replay(door, calls) {
  const startedAt = performance.now();
  const rtts = [];
  for (const call of calls) {
    const due = startedAt + (call.sentAt - calls[0].sentAt);
    if (due > performance.now()) await sleep(due - performance.now());
    const reply = await door.call(call.cmd, call.args);
    if ('err' in reply) throw new Error(`${call.cmd} in a replay: ${reply.err}`);
    rtts.push(reply.ms);
  }
  return rtts;
}

// The session's own WebSocket client, as a door for the replay.
const timedBridge = (bridge) => ({
  async call(cmd, args) {
    const sentAt = performance.now();
    try {
      const ok = await bridge.call(cmd, args);
      return { ok, ms: performance.now() - sentAt };
    } catch (e) {
      return { err: String(e) };
    }
  },
});

const session = await startSession();
const stdio = startStdioApp();
try {
  await session.browser.context.addInitScript(recordPageCalls);
  const page = await session.openPage();
  await connect(page);
  await session.bridge.op('sim.recall', { slot: 5 });
  await waitText(page, 'hdr-slot', '005');
  await page.waitForFunction(() => document.getElementById('editor')?.dataset.view === 'normal');
  // The floor's app gets the page's link as the page set it up: connected, with the same streams running.
  for (const call of await page.evaluate(() => window.benchCalls.filter((c) => ['connect', 'stream_subscribe'].includes(c.cmd)))) {
    const reply = await stdio.call(call.cmd, call.args);
    if ('err' in reply) throw new Error(`${call.cmd} through stdio: ${reply.err}`);
  }

  const knob = page.locator(`#flow-row .on-card[data-id="${SENS}"] .knob`);
  const box = await knob.boundingBox();
  const x = box.x + box.width / 2;
  const y = box.y + box.height / 2;
  const eventMs = [];
  const perSecond = [];
  const pageRtts = [];
  const floorRtts = [];
  const bridgeRtts = [];
  let mostInFlight = 0;
  for (let run = 0; run < runs; run++) {
    await page.mouse.move(x, y);
    await page.mouse.down();
    const from = await page.evaluate(() => window.benchCalls.length);
    // One second at the display's 60 Hz, up and down the whole range, each move timed through its handlers.
    const { spent, startedAt } = await knob.evaluate(
      (canvas, [cx, cy]) =>
        new Promise((resolve) => {
          const times = [];
          const began = performance.now();
          let frame = 0;
          const step = () => {
            const offset = 80 * Math.sin((frame / 60) * 2 * Math.PI);
            const before = performance.now();
            canvas.dispatchEvent(new PointerEvent('pointermove', { pointerId: 1, clientX: cx, clientY: cy + offset, bubbles: true }));
            times.push(performance.now() - before);
            frame++;
            if (frame < 60) requestAnimationFrame(step);
            else resolve({ spent: times, startedAt: began });
          };
          requestAnimationFrame(step);
        }),
      [x, y],
    );
    await page.mouse.up();
    eventMs.push(...spent);
    // The param_set calls of this drag, once the last has answered.
    await page.waitForFunction(
      (start) => window.benchCalls.slice(start).every((c) => c.cmd !== 'param_set' || c.answeredAt !== null),
      from,
      { polling: 20 },
    );
    const calls = await page.evaluate((start) => window.benchCalls.slice(start).filter((c) => c.cmd === 'param_set'), from);
    perSecond.push(calls.filter((c) => c.sentAt - startedAt < 1000 + 50).length);
    pageRtts.push(...calls.map((c) => c.answeredAt - c.sentAt));
    for (const c of calls) {
      mostInFlight = Math.max(mostInFlight, calls.filter((o) => o.sentAt <= c.sentAt && o.answeredAt > c.sentAt).length);
    }
    floorRtts.push(...(await replay(stdio, calls)));
    bridgeRtts.push(...(await replay(timedBridge(session.bridge), calls)));
  }
  const meanRtt = pageRtts.reduce((sum, ms) => sum + ms, 0) / Math.max(1, pageRtts.length);
  console.log(
    `knob drag: main thread per drag event p95 ${p95(eventMs).toFixed(2)} ms (goal ≤ 4 ms, ${eventMs.length} events); ` +
      `param_set per 1 s drag ${perSecond.join(', ')} against ${Math.floor(1000 / meanRtt)} round trips that fit ` +
      `(mean round trip ${meanRtt.toFixed(1)} ms); most in flight at once ${mostInFlight} (goal 1)`,
  );
  const ratio = p95(pageRtts) / p95(floorRtts);
  console.log(
    `param_set round trip through the page: p95 ${p95(pageRtts).toFixed(2)} ms, median ${median(pageRtts).toFixed(2)} ms, ` +
      `${spread(pageRtts)} ms over ${pageRtts.length}; floor (the same calls through stdio, same run): ` +
      `p95 ${p95(floorRtts).toFixed(2)} ms, median ${median(floorRtts).toFixed(2)} ms, ${spread(floorRtts)} ms; ` +
      `the bridge alone (a WebSocket client outside the browser): p95 ${p95(bridgeRtts).toFixed(2)} ms; ` +
      `p95 ${ratio.toFixed(2)}x the floor's (goal ≤ 2x: ${ratio <= 2 ? 'met' : 'MISSED'})`,
  );
} finally {
  await stdio.stop();
  await session.stop();
}
