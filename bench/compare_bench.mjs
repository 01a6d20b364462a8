// The pure comparisons of the LIBRARY page, in Node through the page's own tooling (Vite transforms the
// TypeScript); printed beside their goals, not asserted:
// - the difference of two images (soundDiff): a typical edit and the worst case, every byte different;
// - the duplicates over 128 slots and 10,000 library files (findDuplicates), with every row's "= ..." texts;
//   once for a mixed library and once for a library that is all one sound.
//   node bench/compare_bench.mjs [runs, default 5]

import { fileURLToPath } from 'node:url';
import { performance } from 'node:perf_hooks';

const ui = fileURLToPath(new URL('../ui/', import.meta.url));
const { runnerImport } = await import(new URL('../ui/node_modules/vite/dist/node/index.js', import.meta.url).href);
const load = async (file) => (await runnerImport(`${ui}src/compare/${file}`, { root: ui, configFile: false, logLevel: 'error' })).module;
const { soundDiff } = await load('sound-diff.ts');
const { alsoAt, findDuplicates, nameClashMark } = await load('duplicates.ts');

const runs = Number(process.argv[2] ?? 5);

// A fixed sequence, so every run measures the same images.
let seed = 0x2545f491;
const random = () => {
  seed ^= seed << 13;
  seed ^= seed >>> 17;
  seed ^= seed << 5;
  return (seed >>> 0) / 2 ** 32;
};
const byte = () => Math.floor(random() * 128);
const randomImage = () => Array.from({ length: 256 }, byte);
const named = (image, name) => {
  const out = [...image];
  for (let i = 0; i < 40; i++) out[180 + i] = i < name.length ? name.charCodeAt(i) : 0;
  return out;
};

function perDiffMs(a, b, count) {
  for (let i = 0; i < 2000; i++) soundDiff(a, b);
  const start = performance.now();
  for (let i = 0; i < count; i++) soundDiff(a, b);
  return (performance.now() - start) / count;
}

const edited = randomImage();
const original = [...edited];
for (const id of [3, 17, 19, 29, 39, 42, 70, 94, 141, 222]) original[id] = (original[id] + 7) % 128;
const typical = Math.min(...Array.from({ length: runs }, () => perDiffMs(named(original, 'LEAD'), named(edited, 'LEAD 2'), 20000)));
const everyByte = Math.min(...Array.from({ length: runs }, () => perDiffMs(randomImage().map((v) => v + 128), randomImage(), 2000)));
console.log(
  `difference of two images: ${typical.toFixed(4)} ms (ten parameters and the name), ` +
    `${everyByte.toFixed(4)} ms (every byte); goal ≤ 0.2 ms`,
);

// A library of 10,000 files: one in ten a renamed copy of another sound, one in fifty sharing a slot's name.
const slots = Array.from({ length: 128 }, (_, slot) => ({ slot, image: named(randomImage(), `SLOT ${slot}`) }));
const files = [];
for (let i = 0; i < 10000; i++) {
  const source = i % 10 === 0 && files.length > 0 ? files[Math.floor(random() * files.length)].image : randomImage();
  const name = i % 50 === 0 ? `SLOT ${i % 128}` : `FILE ${i}`;
  files.push({ fileName: `${name.replace(' ', '_')}_${i}.vps`, image: named(source, name) });
}
for (const s of slots.slice(0, 20)) files.push({ fileName: `COPY_${s.slot}.vps`, image: named(s.image, 'COPY') });

function duplicatesMs(files) {
  const start = performance.now();
  const d = findDuplicates(slots, files);
  let marks = 0;
  for (const s of slots) marks += alsoAt(d, { kind: 'slot', slot: s.slot }).length + (nameClashMark(d, { kind: 'slot', slot: s.slot }) ? 1 : 0);
  for (const f of files) marks += alsoAt(d, { kind: 'file', fileName: f.fileName }).length + (nameClashMark(d, { kind: 'file', fileName: f.fileName }) ? 1 : 0);
  return { ms: performance.now() - start, groups: d.groups.length, clashes: d.clashes.length, marks };
}

function report(label, files) {
  duplicatesMs(files);
  const results = Array.from({ length: runs }, () => duplicatesMs(files));
  const times = results.map((r) => r.ms).sort((a, b) => a - b);
  const last = results.at(-1);
  console.log(
    `duplicates over 128 slots and ${files.length} library files${label}: median ${(times[Math.floor(times.length / 2)] / 1000).toFixed(3)} s, ` +
      `worst ${(times.at(-1) / 1000).toFixed(3)} s over ${runs} runs (${last.groups} groups, ${last.clashes} same-name clashes, ` +
      `${last.marks} row marks); goal ≤ 0.5 s`,
  );
}

report('', files);
// Every file one sound (a library of saved init patches): each row still names only a few places.
const init = randomImage();
report(', all one sound', files.map((f, i) => ({ fileName: f.fileName, image: named(init, `INIT ${i}`) })));
