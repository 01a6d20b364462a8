// Reads which characters a WOFF2 font maps to a glyph: the table directory, the Brotli stream, then the cmap
// table's Unicode subtables (formats 4 and 12), after the W3C WOFF2 and OpenType layouts.

import { brotliDecompressSync } from 'node:zlib';

const CMAP_INDEX = 0; // the known-tag index of "cmap"
const GLYF_INDEX = 10;
const LOCA_INDEX = 11;
const CUSTOM_TAG = 0x3f;

class Reader {
  constructor(
    private readonly view: DataView,
    public at = 0,
  ) {}
  u8(): number {
    return this.view.getUint8(this.at++);
  }
  u16(): number {
    const v = this.view.getUint16(this.at);
    this.at += 2;
    return v;
  }
  u32(): number {
    const v = this.view.getUint32(this.at);
    this.at += 4;
    return v;
  }
  base128(): number {
    let value = 0;
    for (let i = 0; i < 5; i++) {
      const byte = this.u8();
      if (i === 0 && byte === 0x80) throw new Error('woff2: UIntBase128 with a leading zero');
      value = value * 128 + (byte & 0x7f);
      if ((byte & 0x80) === 0) return value;
    }
    throw new Error('woff2: UIntBase128 longer than 5 bytes');
  }
}

function cmapTable(woff2: Uint8Array): DataView {
  const head = new Reader(new DataView(woff2.buffer, woff2.byteOffset, woff2.byteLength));
  if (head.u32() !== 0x774f4632) throw new Error('not a WOFF2 font');
  if (head.u32() === 0x74746366) throw new Error('woff2: font collections are not read');
  head.at = 12;
  const numTables = head.u16();
  head.at = 20;
  const compressedSize = head.u32();
  head.at = 48;
  let offset = 0;
  let cmap: { offset: number; length: number } | null = null;
  for (let i = 0; i < numTables; i++) {
    const flags = head.u8();
    const index = flags & 0x3f;
    if (index === CUSTOM_TAG) head.u32();
    const version = flags >> 6;
    const origLength = head.base128();
    // glyf and loca are transformed unless their version is 3; any other table only when it is not 0.
    const transformed = index === GLYF_INDEX || index === LOCA_INDEX ? version !== 3 : version !== 0;
    const length = transformed ? head.base128() : origLength;
    if (index === CMAP_INDEX) cmap = { offset, length };
    offset += length;
  }
  if (cmap === null) throw new Error('woff2: the font has no cmap table');
  const stream = brotliDecompressSync(woff2.subarray(head.at, head.at + compressedSize));
  return new DataView(stream.buffer, stream.byteOffset + cmap.offset, cmap.length);
}

function format4(table: DataView, at: number, out: Set<number>): void {
  const segments = table.getUint16(at + 6) / 2;
  const ends = at + 14;
  const starts = ends + 2 * segments + 2;
  const deltas = starts + 2 * segments;
  const rangeOffsets = deltas + 2 * segments;
  for (let s = 0; s < segments; s++) {
    const start = table.getUint16(starts + 2 * s);
    const end = table.getUint16(ends + 2 * s);
    const delta = table.getUint16(deltas + 2 * s);
    const rangeAt = rangeOffsets + 2 * s;
    const rangeOffset = table.getUint16(rangeAt);
    for (let c = start; c <= end && c !== 0xffff; c++) {
      let glyph = c;
      if (rangeOffset !== 0) {
        glyph = table.getUint16(rangeAt + rangeOffset + 2 * (c - start));
        if (glyph === 0) continue;
      }
      if ((glyph + delta) % 0x10000 !== 0) out.add(c);
    }
  }
}

function format12(table: DataView, at: number, out: Set<number>): void {
  const groups = table.getUint32(at + 12);
  for (let g = 0; g < groups; g++) {
    const start = table.getUint32(at + 16 + 12 * g);
    const end = table.getUint32(at + 20 + 12 * g);
    const glyph = table.getUint32(at + 24 + 12 * g);
    for (let c = start; c <= end; c++) if (glyph + (c - start) !== 0) out.add(c);
  }
}

// The code points the font has a glyph for.
export function mappedCodePoints(woff2: Uint8Array): Set<number> {
  const table = cmapTable(woff2);
  const out = new Set<number>();
  const subtables = table.getUint16(2);
  for (let i = 0; i < subtables; i++) {
    const platform = table.getUint16(4 + 8 * i);
    const encoding = table.getUint16(6 + 8 * i);
    const unicode = platform === 0 || (platform === 3 && (encoding === 1 || encoding === 10));
    if (!unicode) continue;
    const at = table.getUint32(8 + 8 * i);
    const format = table.getUint16(at);
    if (format === 4) format4(table, at, out);
    else if (format === 12) format12(table, at, out);
  }
  return out;
}
