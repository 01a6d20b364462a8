import { describe, expect, it } from 'vitest';

import type { Args } from './ipc-message';
import { type UploadFile, toBase64, uploadFiles } from './ipc-upload';

const file = (name: string, bytes: number[]): UploadFile => ({
  name,
  arrayBuffer: () => Promise.resolve(new Uint8Array(bytes).buffer),
});

describe('toBase64', () => {
  it.each([
    { bytes: [], text: '' },
    { bytes: [0], text: 'AA==' },
    { bytes: [0xff, 0xfe], text: '//4=' },
    { bytes: [104, 101, 108, 108, 111], text: 'aGVsbG8=' },
  ])('encodes $bytes', ({ bytes, text }) => {
    expect(toBase64(new Uint8Array(bytes))).toBe(text);
  });

  it('encodes files larger than one piece', () => {
    const bytes = new Uint8Array(70_001).map((_, i) => (i * 7) % 256);
    const decoded = Uint8Array.from(atob(toBase64(bytes)), (c) => c.charCodeAt(0));
    expect(decoded.length).toBe(bytes.length);
    expect(decoded.findIndex((b, i) => b !== bytes[i])).toBe(-1);
  });
});

describe('uploadFiles', () => {
  it('uploads one drop in order into one group and answers the staged paths', async () => {
    const calls: { name: string; args: Args }[] = [];
    const op = (name: string, args: Args) => {
      calls.push({ name, args });
      return Promise.resolve({ path: `/staging/g1/${String(args.name)}`, group: 'g1' });
    };
    const paths = await uploadFiles(op, [file('fw.bin', [1, 2, 3]), file('fw.bin.sha256', [0x61])]);
    expect(paths).toEqual(['/staging/g1/fw.bin', '/staging/g1/fw.bin.sha256']);
    expect(calls).toEqual([
      { name: 'bridge.upload', args: { name: 'fw.bin', bytes: 'AQID', group: null } },
      { name: 'bridge.upload', args: { name: 'fw.bin.sha256', bytes: 'YQ==', group: 'g1' } },
    ]);
  });

  it('stops at the first refused file with the core text', async () => {
    let calls = 0;
    const op = () => {
      calls += 1;
      return Promise.reject(new Error('"big.wav" is too large to upload'));
    };
    await expect(uploadFiles(op, [file('big.wav', [1]), file('x.vps', [2])])).rejects.toThrow(
      '"big.wav" is too large to upload',
    );
    expect(calls).toBe(1);
  });

  it('refuses an answer without a path', async () => {
    await expect(uploadFiles(() => Promise.resolve(null), [file('a.vps', [1])])).rejects.toThrow(
      'bridge.upload gave no staged path',
    );
  });
});
