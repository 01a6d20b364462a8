// A knob dragged for one second on the EDIT page, in Chromium over --serve with the virtual pedal: the main
// thread's time per drag event (p95 over the runs, goal at most 4 ms), the param_set calls the drag sends
// against the round trips that fit in that second, and the most calls ever in flight at once (goal: one).
// Printed, not asserted.
//   node bench/drag_bench.mjs [runs, default 5]   (VORLANE_APP: the binary, as for the e2e tests)

import { startSession, connect, waitText } from '../e2e/lib/session.mjs';

const runs = Number(process.argv[2] ?? 5);
const SENS = 0;

const session = await startSession();
try {
  const page = await session.openPage();
  // The page's socket passes through here: each param_set is timed from its request to its answer.
  const pending = new Map();
  const calls = [];
  let inFlight = 0;
  let mostInFlight = 0;
  await page.routeWebSocket(/\/ipc/, (ws) => {
    const server = ws.connectToServer();
    ws.onMessage((message) => {
      const parsed = JSON.parse(message);
      if (parsed.cmd === 'param_set') {
        pending.set(parsed.id, performance.now());
        inFlight++;
        mostInFlight = Math.max(mostInFlight, inFlight);
      }
      server.send(message);
    });
    server.onMessage((message) => {
      const parsed = JSON.parse(message);
      const sentAt = pending.get(parsed.id);
      if (sentAt !== undefined) {
        pending.delete(parsed.id);
        inFlight--;
        calls.push({ at: sentAt, rtt: performance.now() - sentAt });
      }
      ws.send(message);
    });
  });
  await page.reload();
  await page.locator('#app-version').filter({ hasText: /^v\d/ }).waitFor();
  await connect(page);
  await session.bridge.op('sim.recall', { slot: 5 });
  await waitText(page, 'hdr-slot', '005');
  await page.waitForFunction(() => document.getElementById('editor')?.dataset.view === 'normal');

  const knob = page.locator(`#flow-row .on-card[data-id="${SENS}"] .knob`);
  const box = await knob.boundingBox();
  const x = box.x + box.width / 2;
  const y = box.y + box.height / 2;
  const eventMs = [];
  const perSecond = [];
  for (let run = 0; run < runs; run++) {
    await page.mouse.move(x, y);
    await page.mouse.down();
    const from = calls.length;
    const startedAt = performance.now();
    // One second at the display's 60 Hz, up and down the whole range, each move timed through its handlers.
    const times = await knob.evaluate(
      (canvas, [cx, cy]) =>
        new Promise((resolve) => {
          const spent = [];
          let frame = 0;
          const step = () => {
            const offset = 80 * Math.sin((frame / 60) * 2 * Math.PI);
            const began = performance.now();
            canvas.dispatchEvent(new PointerEvent('pointermove', { pointerId: 1, clientX: cx, clientY: cy + offset, bubbles: true }));
            spent.push(performance.now() - began);
            frame++;
            if (frame < 60) requestAnimationFrame(step);
            else resolve(spent);
          };
          requestAnimationFrame(step);
        }),
      [x, y],
    );
    await page.mouse.up();
    eventMs.push(...times);
    // The calls that began within the drag's second, once the last has answered.
    while (inFlight > 0) await new Promise((resolve) => setTimeout(resolve, 20));
    perSecond.push(calls.slice(from).filter((c) => c.at - startedAt < 1000 + 50));
  }
  eventMs.sort((a, b) => a - b);
  const p95 = eventMs[Math.floor(eventMs.length * 0.95)];
  const all = perSecond.flat();
  const meanRtt = all.reduce((sum, c) => sum + c.rtt, 0) / Math.max(1, all.length);
  const sent = perSecond.map((list) => list.length);
  console.log(
    `knob drag: main thread per drag event p95 ${p95.toFixed(2)} ms (goal ≤ 4 ms, ${eventMs.length} events); ` +
      `param_set per 1 s drag ${sent.join(', ')} against ${Math.floor(1000 / meanRtt)} round trips that fit ` +
      `(mean round trip ${meanRtt.toFixed(1)} ms); most in flight at once ${mostInFlight} (goal 1)`,
  );
} finally {
  await session.stop();
}
