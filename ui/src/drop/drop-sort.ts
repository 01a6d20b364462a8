// Sorting the paths of a drop into import items by extension, before anything is imported.

import { counted, keyed } from '../common/text';
import { type DropLine, errorLine, goodLine } from './drop-results';

export type DropKind = 'preset' | 'table' | 'sample' | 'firmware';

export interface DropItem {
  readonly path: string;
  readonly kind: DropKind;
}

export interface SortedDrop {
  // Presets and firmware images, in drop order.
  readonly items: readonly DropItem[];
  // WAV paths, whose kind the drop point or the kind dialog decides.
  readonly wavs: readonly string[];
  // Lines known before the import: checksum files and unsupported files.
  readonly lines: readonly DropLine[];
  // The checksum files that go with an image of the drop: a browser uploads them beside it.
  readonly sidecars: readonly string[];
}

const SEP = ' — ';

export const baseName = (path: string): string => path.slice(path.lastIndexOf('/') + 1);

// The text after the last "." when that dot is not the first character, lower-cased; "" without one.
export function extension(name: string): string {
  const dot = name.lastIndexOf('.');
  return dot > 0 ? name.slice(dot + 1).toLowerCase() : '';
}

// macOS leaves these beside real files; they are never imported and not reported.
const isJunk = (name: string): boolean => name.startsWith('._') || name === '.DS_Store';

const stem = (path: string): string => {
  const dot = path.lastIndexOf('.');
  return dot > path.lastIndexOf('/') + 1 ? path.slice(0, dot) : path;
};

// The core takes a checksum file along with its image: "fw.bin.sha256" or "fw.sha256" beside "fw.bin".
const sidecarOf = (image: string, sidecar: string): boolean =>
  sidecar === `${image}.sha256` || sidecar === `${stem(image)}.sha256`;

export function sortDrop(paths: readonly string[]): SortedDrop {
  const items: DropItem[] = [];
  const wavs: string[] = [];
  const entries = paths.map((path) => ({ path, name: baseName(path) })).filter((e) => !isJunk(e.name));
  const images = entries.filter((e) => extension(e.name) === 'bin').map((e) => e.path);
  const lines: DropLine[] = [];
  const sidecars: string[] = [];
  for (const { path, name } of entries) {
    const ext = extension(name);
    if (ext === 'vps') items.push({ path, kind: 'preset' });
    else if (ext === 'bin') items.push({ path, kind: 'firmware' });
    else if (ext === 'wav') wavs.push(path);
    // A checksum file imports only with its image; on its own the core never sees it.
    else if (ext === 'sha256') {
      const withImage = images.some((image) => sidecarOf(image, path));
      if (withImage) sidecars.push(path);
      lines.push(
        withImage ? goodLine(name, SEP, keyed('drop.sidecar')) : errorLine(name, SEP, keyed('drop.sidecar_alone')),
      );
    } else lines.push(errorLine(name, SEP, keyed('drop.unsupported')));
  }
  return { items, wavs, lines, sidecars };
}

// The WAVs once their kind is settled; a canceled kind dialog (null) gives each a "canceled" line.
export function settleWavs(wavs: readonly string[], kind: 'table' | 'sample' | null): SortedDrop {
  if (kind === null) {
    const lines = wavs.map((p) => errorLine(baseName(p), SEP, keyed('drop.canceled')));
    return { items: [], wavs: [], lines, sidecars: [] };
  }
  return { items: wavs.map((path) => ({ path, kind })), wavs: [], lines: [], sidecars: [] };
}

export const kindQuestion = (wavs: readonly string[]) => counted('drop.choose.msg', wavs.length);

// A drop while the busy overlay shows, or while an earlier drop still imports, is not imported and says so.
export function dropRefused(busyVisible: boolean, importRunning: boolean): DropLine | null {
  return busyVisible || importRunning ? errorLine(keyed('drop.busy')) : null;
}
