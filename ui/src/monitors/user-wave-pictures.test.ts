import { afterEach, describe, expect, it, vi } from 'vitest';

import {
  loadUserWavePictures,
  parseUserWavePictures,
  saveUserWavePictures,
  storedUserWaves,
  userWavesOf,
  type UserSamplePicture,
  type UserTablePicture,
} from './user-wave-pictures';

const filled = (n: number, v: unknown): unknown[] => new Array<unknown>(n).fill(v);

const table = (name: string, fill = 5): UserTablePicture => ({ name, frames: new Int8Array(8192).fill(fill) });
const sample = (name: string): UserSamplePicture => ({
  name,
  length: 48000,
  upper: new Int8Array(128).fill(71),
  lower: new Int8Array(128).fill(-73),
});

const tableJson = (frames: unknown, name: unknown = 'T.wav'): unknown => ({ name, frames });
const sampleJson = (over: Record<string, unknown> = {}): unknown => ({
  name: 'S.wav',
  length: 100,
  upper: filled(128, 0),
  lower: filled(128, 0),
  ...over,
});
const slots = (first: unknown): unknown[] => [first, ...filled(9, null)];

class MemoryStorage {
  readonly items = new Map<string, string>();
  refuse = false;
  getItem(key: string): string | null {
    return this.items.get(key) ?? null;
  }
  setItem(key: string, value: string): void {
    if (this.refuse) throw new DOMException('full', 'QuotaExceededError');
    this.items.set(key, value);
  }
}

afterEach(() => {
  vi.unstubAllGlobals();
});

describe('user wave pictures', () => {
  it.each([
    ['a table', 'table', tableJson(filled(8192, -127)), true],
    ['a sample', 'sample', sampleJson(), true],
    ['a sample with its extreme peaks', 'sample', sampleJson({ upper: filled(128, 71), lower: filled(128, -73) }), true],
    ['a table one value short', 'table', tableJson(filled(8191, 0)), false],
    ['a table value out of range', 'table', tableJson([...filled(8191, 0), 128]), false],
    ['a fractional table value', 'table', tableJson([...filled(8191, 0), 0.5]), false],
    ['a table without a name', 'table', tableJson(filled(8192, 0), 7), false],
    ['a sample in the table list', 'table', sampleJson(), false],
    ['a negative sample length', 'sample', sampleJson({ length: -1 }), false],
    ['a sample length as text', 'sample', sampleJson({ length: '100' }), false],
    ['an upper peak below zero', 'sample', sampleJson({ upper: [-1, ...filled(127, 0)] }), false],
    ['a lower peak past -73', 'sample', sampleJson({ lower: [-74, ...filled(127, 0)] }), false],
    ['a string where a peak goes', 'sample', sampleJson({ upper: ['1', ...filled(127, 0)] }), false],
    ['an array for an entry', 'table', [], false],
  ] as const)('reads %s as %s', (_, kind, entry, known) => {
    const read = parseUserWavePictures(kind, JSON.stringify(slots(entry)));
    expect(read).toHaveLength(10);
    expect(read[0] !== null).toBe(known);
    expect(read.slice(1).every((e) => e === null)).toBe(true);
  });

  it.each([
    ['nothing stored', null],
    ['text that is not JSON', '[{'],
    ['an object', '{}'],
    ['nine entries', JSON.stringify(filled(9, null))],
    ['eleven entries', JSON.stringify(filled(11, null))],
  ])('reads %s as ten unknown slots', (_, text) => {
    expect(parseUserWavePictures('sample', text)).toEqual(filled(10, null));
  });

  it('keeps one slot malformed without losing the others', () => {
    const text = JSON.stringify([tableJson(filled(8192, 1)), tableJson('x'), ...filled(8, null)]);
    const read = parseUserWavePictures('table', text);
    expect(read[0]?.frames[8191]).toBe(1);
    expect(read[1]).toBeNull();
  });

  it('saves and loads both kinds under their own keys', () => {
    const memory = new MemoryStorage();
    vi.stubGlobal('localStorage', memory);
    saveUserWavePictures('table', [null, table('SWEEP.wav', -9)]);
    saveUserWavePictures('sample', [sample('KICK.wav'), ...new Array<null>(11).fill(null)]);
    expect([...memory.items.keys()].sort()).toEqual(['userWavePictures.sample', 'userWavePictures.table']);

    const tables = loadUserWavePictures('table');
    expect(tables).toHaveLength(10);
    expect(tables[0]).toBeNull();
    expect(tables[1]).toEqual(table('SWEEP.wav', -9));
    const samples = loadUserWavePictures('sample');
    expect(samples).toHaveLength(10);
    expect(samples[0]).toEqual(sample('KICK.wav'));
  });

  it('costs only the pictures when the storage refuses or is absent', () => {
    const memory = new MemoryStorage();
    memory.refuse = true;
    vi.stubGlobal('localStorage', memory);
    expect(() => {
      saveUserWavePictures('table', [table('A.wav')]);
    }).not.toThrow();
    expect(loadUserWavePictures('table')).toEqual(filled(10, null));
    vi.stubGlobal('localStorage', undefined);
    expect(loadUserWavePictures('sample')).toEqual(filled(10, null));
  });
});

describe('the pictures the previews draw', () => {
  it('takes a picture only for the file the listing found in its slot', () => {
    const names = ['Pad.wav', 'Old.wav', null, 'New.wav', ...new Array<null>(6).fill(null)];
    const tables = [table('Pad'), table('Old.wav'), table('Gone.wav'), table('Older.wav')];
    const shown = userWavesOf({ table: names }, tables, [sample('Kick.wav')]);
    expect(shown.tableFrames?.map((f) => f !== null)).toEqual([true, true, false, false, false, false, false, false, false, false]);
    // Before any sample listing nothing of the samples is known.
    expect(shown.sampleOverviews?.every((o) => o === null)).toBe(true);
    expect(shown.lists.table).toBe(names);
  });
});

describe('stored user waves', () => {
  it('reads the listing and pictures, and gives the same object until something stored changes', () => {
    const memory = new MemoryStorage();
    vi.stubGlobal('localStorage', memory);
    memory.setItem('userWaves.table', JSON.stringify(['Sweep.wav', ...new Array<null>(9).fill(null)]));
    const before = storedUserWaves();
    expect(before.tableFrames?.[0]).toBeNull();
    expect(storedUserWaves()).toBe(before);

    saveUserWavePictures('table', [table('Sweep.wav', 3)]);
    const after = storedUserWaves();
    expect(after).not.toBe(before);
    expect(after.tableFrames?.[0]?.[0]).toBe(3);
    expect(after.lists.table?.[0]).toBe('Sweep.wav');
  });
});
