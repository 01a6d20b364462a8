import { describe, expect, it } from 'vitest';

import type { EventHandler } from './ipc-client';
import {
  type PostAnswer,
  type UploadDoor,
  type UploadProgress,
  progressFor,
  uploadFiles,
  uploadUrl,
} from './ipc-upload';

const file = (name: string, bytes: number[]) => new File([new Uint8Array(bytes)], name);

// A bridge that answers each post with the next answer, after sending the progress events the test gives.
function fakeDoor(answers: ((url: URL) => PostAnswer)[], events: (upload: string) => unknown[] = () => []) {
  const handlers = new Set<EventHandler>();
  const posted: { url: URL; body: Blob }[] = [];
  const door: UploadDoor = {
    token: 'tok',
    post: (url, body) => {
      const parsed = new URL(url, 'http://127.0.0.1:4000/');
      posted.push({ url: parsed, body });
      for (const payload of events(parsed.searchParams.get('upload') ?? '')) {
        for (const handler of handlers) handler(payload);
      }
      const answer = answers[posted.length - 1];
      return answer ? Promise.resolve(answer(parsed)) : Promise.reject(new Error('no answer'));
    },
    listen: (event, handler) => {
      expect(event).toBe('upload://progress');
      handlers.add(handler);
      return () => handlers.delete(handler);
    },
  };
  return { door, posted, listening: () => handlers.size };
}

const staged =
  (group: string) =>
  (url: URL): PostAnswer => ({
    status: 200,
    text: JSON.stringify({ path: `/staging/${group}/${url.searchParams.get('name') ?? ''}`, group }),
  });

describe('uploadUrl', () => {
  it.each([
    { name: 'My Sound.vps', group: null, url: '/upload?token=t&name=My+Sound.vps&upload=u1' },
    { name: 'a&b=c?.wav', group: 'g1', url: '/upload?token=t&name=a%26b%3Dc%3F.wav&upload=u1&group=g1' },
    { name: 'café #1.wav', group: null, url: '/upload?token=t&name=caf%C3%A9+%231.wav&upload=u1' },
  ])('names $name in the query', ({ name, group, url }) => {
    expect(uploadUrl('t', name, group, 'u1')).toBe(url);
  });
});

describe('progressFor', () => {
  it.each([
    { payload: { upload: 'u1', name: 'a', done: 5, total: 9 }, result: { done: 5, total: 9 } },
    { payload: { upload: 'u2', name: 'a', done: 5, total: 9 }, result: null },
    { payload: { upload: 'u1', done: -1, total: 9 }, result: null },
    { payload: { upload: 'u1', done: 5 }, result: null },
    { payload: null, result: null },
  ])('reads $payload', ({ payload, result }) => {
    expect(progressFor(payload, 'u1')).toEqual(result);
  });
});

describe('uploadFiles', () => {
  it('posts one drop in order into one group and answers the staged paths', async () => {
    const { door, posted, listening } = fakeDoor([staged('g1'), staged('g1')]);
    const image = file('fw.bin', [1, 2, 3]);
    const paths = await uploadFiles(door, [image, file('fw.bin.sha256', [0x61])]);
    expect(paths).toEqual(['/staging/g1/fw.bin', '/staging/g1/fw.bin.sha256']);
    const query = ({ url }: { url: URL }) => ['token', 'name', 'group'].map((key) => url.searchParams.get(key));
    expect(posted.map(({ url }) => url.pathname)).toEqual(['/upload', '/upload']);
    expect(posted.map(query)).toEqual([
      ['tok', 'fw.bin', null],
      ['tok', 'fw.bin.sha256', 'g1'],
    ]);
    expect(posted[0]?.body).toBe(image);
    const ids = posted.map(({ url }) => url.searchParams.get('upload'));
    expect(new Set(ids).size).toBe(2);
    expect(listening()).toBe(0);
  });

  it("reports each file's own progress once per step, and its end even when the last event comes late", async () => {
    const events = (upload: string) => [
      { upload: 'another page', name: 'x', done: 7, total: 9 },
      { upload, name: 'a.wav', done: 0, total: 4 },
      { upload, name: 'a.wav', done: 2, total: 4 },
      { upload, name: 'a.wav', done: 2, total: 4 },
    ];
    const { door } = fakeDoor([staged('g'), staged('g')], events);
    const seen: UploadProgress[] = [];
    await uploadFiles(door, [file('a.wav', [1, 2, 3, 4]), file('b.wav', [1, 2, 3, 4])], (p) => seen.push(p));
    expect(seen).toEqual([
      { index: 0, name: 'a.wav', done: 0, total: 4 },
      { index: 0, name: 'a.wav', done: 2, total: 4 },
      { index: 0, name: 'a.wav', done: 4, total: 4 },
      { index: 1, name: 'b.wav', done: 0, total: 4 },
      { index: 1, name: 'b.wav', done: 2, total: 4 },
      { index: 1, name: 'b.wav', done: 4, total: 4 },
    ]);
  });

  it.each([
    {
      what: 'with the bridge text',
      answer: { status: 413, text: '"big.wav" is too large to upload (1073741825 bytes, at most 1073741824)' },
      error: '"big.wav" is too large to upload (1073741825 bytes, at most 1073741824)',
    },
    {
      what: 'without a text',
      answer: { status: 403, text: '' },
      error: 'the bridge refused the upload of "big.wav" (HTTP 403)',
    },
    { what: 'without a path', answer: { status: 200, text: '{"group":"g"}' }, error: 'the upload gave no staged path' },
    { what: 'not JSON', answer: { status: 200, text: 'ok' }, error: 'the upload gave no staged path' },
  ])('stops at the first refused file, $what', async ({ answer, error }) => {
    const { door, posted, listening } = fakeDoor([() => answer, staged('g')]);
    await expect(uploadFiles(door, [file('big.wav', [1]), file('x.vps', [2])])).rejects.toThrow(error);
    expect(posted).toHaveLength(1);
    expect(listening()).toBe(0);
  });

  it('needs the token of the browser bridge', async () => {
    const { door, posted } = fakeDoor([staged('g')]);
    await expect(uploadFiles({ ...door, token: null }, [file('a.vps', [1])])).rejects.toThrow(
      'uploads need the browser bridge (no token in the page URL)',
    );
    expect(posted).toHaveLength(0);
  });
});
