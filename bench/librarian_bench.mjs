// The LIBRARY page's query box over a large library, in Chromium: 10,000 entries, each with its name, file name,
// two of the player's tags and the automatic tags of a random image, filtered by tag queries. The interface's own
// modules are bundled and run in a blank page, so the figure is the page's filtering work alone, without drawing.
// Printed beside the goal (one frame, 16 ms), not asserted.
//   node bench/librarian_bench.mjs [runs per query, default 50]

import { createRequire } from 'node:module';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

import { openBrowser } from '../e2e/lib/browser.mjs';

const runs = Number(process.argv[2] ?? 50);
const ENTRIES = 10000;
const GOAL_MS = 16;
const QUERIES = ['delay', 'delay pad', 'fav', '"lfo → pitch" sample', 'zzz nothing'];

const uiDir = resolve(dirname(fileURLToPath(import.meta.url)), '../ui');
const esbuild = createRequire(join(uiDir, 'package.json'))('esbuild');
const built = await esbuild.build({
  stdin: {
    contents:
      "export { autoTags } from './librarian/auto-tags'; export { filterRows, indexRow, parseQuery } from './librarian/search';",
    resolveDir: join(uiDir, 'src'),
    loader: 'ts',
    sourcefile: 'librarian-bench.ts',
  },
  bundle: true,
  format: 'iife',
  globalName: 'librarian',
  write: false,
  logLevel: 'silent',
});

const browser = await openBrowser();
try {
  const page = await browser.context.newPage();
  await page.addScriptTag({ content: built.outputFiles[0].text });
  const result = await page.evaluate(
    ({ entries, queries, runs }) => {
      const { autoTags, filterRows, indexRow, parseQuery } = globalThis.librarian;
      // A fixed sequence, so every run filters the same library.
      let seed = 0x2027;
      const random = () => {
        seed = (seed * 1103515245 + 12345) & 0x7fffffff;
        return seed / 0x7fffffff;
      };
      const pick = (list) => list[Math.floor(random() * list.length)];
      const TAGS = ['pad', 'lead', 'bass', 'live set', 'ambient', 'keys', 'drone', 'funk', 'solo', 'intro'];
      const images = Array.from({ length: entries }, () =>
        Array.from({ length: 256 }, () => (random() < 0.5 ? 0 : Math.floor(random() * 128))),
      );
      const rows = [];
      const t0 = performance.now();
      for (const [i, image] of images.entries()) {
        const name = `${pick(TAGS).toUpperCase()} ${i}`;
        const fields = {
          texts: [name, `${name.replace(' ', '_')}.vps`],
          tags: [pick(TAGS), pick(TAGS)],
          autoTags: autoTags(image),
          favourite: random() < 0.1,
        };
        rows.push(indexRow({ name }, fields));
      }
      const indexMs = performance.now() - t0;
      const figures = queries.map((text) => {
        const times = [];
        let found = 0;
        for (let r = 0; r < runs; r++) {
          const start = performance.now();
          found = filterRows(parseQuery(text), rows).length;
          times.push(performance.now() - start);
        }
        times.sort((a, b) => a - b);
        return { text, found, median: times[Math.floor(times.length / 2)], worst: times.at(-1) };
      });
      return { indexMs, figures };
    },
    { entries: ENTRIES, queries: QUERIES, runs },
  );
  console.log(`indexing ${ENTRIES} entries (automatic tags and search text, once per listing): ${result.indexMs.toFixed(1)} ms`);
  for (const f of result.figures) {
    console.log(
      `filter ${ENTRIES} entries by ${JSON.stringify(f.text)} (${f.found} found): median ${f.median.toFixed(2)} ms, ` +
        `worst ${f.worst.toFixed(2)} ms over ${runs} runs; goal ≤ ${GOAL_MS} ms`,
    );
  }
} finally {
  await browser.close();
}
