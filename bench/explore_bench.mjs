// The sound explorer's pure work, timed in node: a round of four variations (goal at most 2 ms), a bred round
// from two kept sounds, and one step of a morph drag (the morphed image and its live changes), which must stay far
// inside the knob drag's 4 ms per event. Median and p95 over many runs; printed beside the goals, not asserted.
//   node bench/explore_bench.mjs [runs, default 2000]
//
// The modules are TypeScript: esbuild (which the interface's build already brings) bundles them in memory first.

import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';

const runs = Number(process.argv[2] ?? 2000);
const ui = fileURLToPath(new URL('../ui/', import.meta.url));
const esbuild = createRequire(`${ui}package.json`)('esbuild');

const bundle = await esbuild.build({
  stdin: {
    contents: `export * from './src/explore/vary'; export * from './src/explore/breed'; export * from './src/explore/morph';`,
    resolveDir: ui,
    loader: 'ts',
  },
  bundle: true,
  format: 'esm',
  platform: 'node',
  write: false,
});
const explore = await import(`data:text/javascript;base64,${Buffer.from(bundle.outputFiles[0].text).toString('base64')}`);

// A sound with every byte set, different per run so no result is reused.
const sound = (seed) => Array.from({ length: 256 }, (_, i) => (i * 37 + seed * 11) % 128);

// prepare(i) makes run i's input outside the timed part.
function time(name, goalMs, prepare, run) {
  for (let i = 0; i < 200; i++) run(prepare(i)); // warm the JIT
  const ms = [];
  for (let i = 0; i < runs; i++) {
    const input = prepare(i);
    const start = performance.now();
    run(input);
    ms.push(performance.now() - start);
  }
  ms.sort((a, b) => a - b);
  const at = (q) => ms[Math.min(ms.length - 1, Math.floor(ms.length * q))].toFixed(3);
  console.log(`${name}: median ${at(0.5)} ms, p95 ${at(0.95)} ms (goal ≤ ${goalMs} ms, ${runs} runs)`);
}

const none = new Set();
time(
  'a round of four variations (varySound)', 2,
  (i) => ({ i, s: sound(i) }),
  ({ i, s }) => explore.varySound(s, i, explore.DEFAULT_VARY, none),
);

time(
  'a bred round from two kept sounds (nextRound)', 2,
  (i) => ({ i, s: sound(i), trail: explore.toggleKept(explore.toggleKept(explore.startTrail(sound(i), i, explore.DEFAULT_VARY, none), 0), 2) }),
  ({ i, s, trail }) => explore.nextRound(trail, s, i + 1, none),
);

const [a, b] = [sound(1), sound(2).map((v) => 127 - v)];
time(
  'one morph drag step (morphAt and morphChanges)', 4,
  (i) => i % 101,
  (t) => {
    explore.morphAt(a, b, t);
    explore.morphChanges(a, b, t, (t + 1) % 101);
  },
);
