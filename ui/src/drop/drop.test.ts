import { describe, expect, it } from 'vitest';

import type { Keyed } from '../common/text';
import { type DropLine, lineText, logLine } from './drop-results';
import { type DropResult, parseOpenedFiles, refreshAfterImport, resultLine } from './drop-results';
import { dropRefused, extension, settleWavs, sortDrop } from './drop-sort';
import { dragPosition, dropNotice } from './drag-notice';
import { hitPane } from './drag-notice';

const t = (k: Keyed): string => `<${k.key}>`;
const texts = (lines: readonly DropLine[]) => lines.map((l) => [l.tone, lineText(l, t)]);

describe('drop sorting', () => {
  it.each([
    { name: 'a.vps', ext: 'vps' },
    { name: 'A.WAV', ext: 'wav' },
    { name: 'fw.bin.sha256', ext: 'sha256' },
    { name: '.vps', ext: '' },
    { name: 'README', ext: '' },
    { name: 'x.', ext: '' },
  ])('$name has extension "$ext"', ({ name, ext }) => {
    expect(extension(name)).toBe(ext);
  });

  it('sorts by the name after the last "/" and its extension, skipping macOS junk silently', () => {
    const sorted = sortDrop([
      '/u/My Sound.vps',
      '/u/._My Sound.vps',
      '/u/.DS_Store',
      '/u/a.v/loop.WAV',
      '/u/fw.bin',
      '/u/notes.txt',
      '/u/.vps',
      '/u/pad.wav',
    ]);
    expect(sorted.items).toEqual([
      { path: '/u/My Sound.vps', kind: 'preset' },
      { path: '/u/fw.bin', kind: 'firmware' },
    ]);
    expect(sorted.wavs).toEqual(['/u/a.v/loop.WAV', '/u/pad.wav']);
    expect(texts(sorted.lines)).toEqual([
      ['error', 'notes.txt — <drop.unsupported>'],
      ['error', '.vps — <drop.unsupported>'],
    ]);
  });

  it.each([
    { name: 'beside its image', paths: ['/d/fw.bin', '/d/fw.bin.sha256'], ok: true, key: 'drop.sidecar' },
    { name: 'named after the image stem', paths: ['/d/fw.sha256', '/d/fw.bin'], ok: true, key: 'drop.sidecar' },
    { name: 'alone', paths: ['/d/fw.bin.sha256'], ok: false, key: 'drop.sidecar_alone' },
    { name: 'of another image', paths: ['/d/a.bin', '/d/b.bin.sha256'], ok: false, key: 'drop.sidecar_alone' },
    { name: 'from another folder', paths: ['/d/fw.bin', '/e/fw.bin.sha256'], ok: false, key: 'drop.sidecar_alone' },
  ])('a checksum file $name', ({ paths, ok, key }) => {
    const sha = paths.find((p) => p.endsWith('.sha256')) ?? '';
    const sorted = sortDrop(paths);
    expect(texts(sorted.lines)).toEqual([[ok ? 'ok' : 'error', `${sha.slice(3)} — <${key}>`]]);
    // Only a checksum file that goes with an image travels with it.
    expect(sorted.sidecars).toEqual(ok ? [sha] : []);
  });

  it('gives the WAVs the chosen kind, or a "canceled" line each', () => {
    expect(settleWavs(['/a/x.wav', '/a/y.wav'], 'sample').items).toEqual([
      { path: '/a/x.wav', kind: 'sample' },
      { path: '/a/y.wav', kind: 'sample' },
    ]);
    const canceled = settleWavs(['/a/x.wav'], null);
    expect([canceled.items, texts(canceled.lines)]).toEqual([[], [['error', 'x.wav — <drop.canceled>']]]);
  });

  it('refuses a drop while busy or while an import runs, and says so', () => {
    expect([dropRefused(false, false), dropRefused(true, false), dropRefused(false, true)].map((l) => l && texts([l]))).toEqual([
      null,
      [['error', '<drop.busy>']],
      [['error', '<drop.busy>']],
    ]);
  });
});

describe('drop results', () => {
  const r = (fields: Partial<DropResult>): DropResult => ({
    file_name: 'x',
    kind: 'preset',
    ok: true,
    saved: null,
    note: '',
    ...fields,
  });

  it.each([
    { res: r({ file_name: 'My Sound.vps', saved: 'My Sound (1).vps' }), line: ['ok', 'My Sound (1).vps → library/'] },
    { res: r({ file_name: 'a.wav', kind: 'table', saved: 'a.wav', note: 'N = 2' }), line: ['ok', 'a.wav → library/tables/ — N = 2'] },
    { res: r({ file_name: 's.wav', kind: 'sample' }), line: ['ok', 's.wav → library/samples/'] },
    { res: r({ file_name: 'fw.bin', kind: 'firmware', saved: 'fw.bin', note: 'ok' }), line: ['ok', 'fw.bin → library/firmware/ — ok'] },
    {
      res: r({ file_name: 'saw.wav', kind: 'table', saved: 'saw (1).wav', note: 'copied — not importable yet: length 48000 is not a multiple of 8192' }),
      line: ['staged', 'not importable yet: length 48000 is not a multiple of 8192 — saw (1).wav → library/tables/'],
    },
    {
      res: r({ file_name: 'bad.bin', kind: 'firmware', saved: 'bad.bin', note: 'copied — invalid: bad magic' }),
      line: ['staged', 'invalid: bad magic — bad.bin → library/firmware/'],
    },
    {
      res: r({ file_name: 'fw.bin', kind: 'firmware', saved: 'fw.bin', note: 'copied — sha256 mismatch, sha256 sidecar copied' }),
      line: ['staged', 'sha256 mismatch, sha256 sidecar copied — fw.bin → library/firmware/'],
    },
    { res: r({ file_name: 'x.vps', ok: false, note: 'already in the library' }), line: ['error', 'x.vps — already in the library'] },
  ])('$res.file_name: $line.0', ({ res, line }) => {
    expect(texts([resultLine(res)])).toEqual([line]);
  });

  it('logs each line as OK or NG', () => {
    expect(logLine(resultLine(r({ ok: false, note: 'n' })), t)).toBe('DROP NG: x — n');
    expect(logLine(resultLine(r({})), t)).toBe('DROP OK: x → library/');
    expect(logLine(resultLine(r({ note: 'copied — invalid: y' })), t)).toBe('DROP OK: invalid: y — x → library/');
  });

  it('refreshes the lists of what was imported', () => {
    const results = [r({}), r({ kind: 'table' }), r({ kind: 'sample', ok: false })];
    expect(refreshAfterImport(results, true)).toEqual({ library: true, storageKinds: ['table'], firmware: true });
    expect(refreshAfterImport(results.slice(1), false)).toEqual({ library: false, storageKinds: [], firmware: false });
  });

  it.each([
    [{ results: [r({})], paths: ['/home/p/pad.wav'] }, true],
    [{ results: [], paths: [] }, true],
    [{ results: [{ file_name: 'x' }], paths: [] }, false],
    [{ results: [], paths: [3] }, false],
    [{ results: [] }, false],
    [null, false],
  ])('reads the files opened at start: %j', (payload, ok) => {
    const parsed = parseOpenedFiles(payload);
    expect(parsed.ok).toBe(ok);
    if (parsed.ok) expect(parsed.value).toEqual(payload);
  });
});

describe('pane hit test', () => {
  const panes = [
    { kind: 'table' as const, left: 100, top: 200, width: 300, height: 100 },
    { kind: 'sample' as const, left: 500, top: 200, width: 300, height: 100 },
    { kind: 'sample' as const, left: 0, top: 0, width: 0, height: 0 },
  ];
  it.each([
    { x: 200, y: 250, ratio: 1, mounted: true, hit: 'table' },
    { x: 1000, y: 500, ratio: 2, mounted: true, hit: 'sample' },
    { x: 400, y: 250, ratio: 1, mounted: true, hit: null },
    { x: 100, y: 200, ratio: 1, mounted: true, hit: 'table' },
    { x: 0, y: 0, ratio: 1, mounted: true, hit: null },
    { x: 200, y: 250, ratio: 1, mounted: false, hit: null },
    { x: 200, y: 250, ratio: 0, mounted: true, hit: null },
  ])('($x, $y) at ratio $ratio, mounted $mounted', ({ x, y, ratio, mounted, hit }) => {
    expect(hitPane(x, y, ratio, panes, mounted)).toBe(hit);
  });
});

describe('drag notices of the window', () => {
  it.each([
    { payload: { position: { x: 10, y: 20.5 } }, point: { x: 10, y: 20.5 } },
    { payload: { position: { x: '10', y: 20 } }, point: null },
    { payload: null, point: null },
  ])('position of $payload', ({ payload, point }) => {
    expect(dragPosition(payload)).toEqual(point);
  });

  it('reads the dropped paths, keeping only texts', () => {
    expect(dropNotice({ paths: ['/a/x.vps', 3, '/b/y.wav'], position: { x: 1, y: 2 } })).toEqual({
      paths: ['/a/x.vps', '/b/y.wav'],
      position: { x: 1, y: 2 },
    });
    expect(dropNotice({ paths: [] })).toEqual({ paths: [], position: null });
    expect(dropNotice({ position: { x: 1, y: 2 } })).toBeNull();
  });
});
