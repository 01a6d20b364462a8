// A drop in a browser carries file contents, not paths. Each file is posted to the bridge's /upload, which
// streams it into its staging folder, and the full paths it answers are handed to the same import command the
// window's drops use. The bridge reports how far each upload has come with "upload://progress" events.
//
// Pages use it through ipc.ts:
//   const paths = await shell.upload(event.dataTransfer.files, ({ index, name, done, total }) => ...);
// which resolves with the staged full paths in the drop's order, or rejects with the bridge's own text (e.g.
// '"take.wav" is too large to upload (...)'). The browser streams each File from disk: any size up to the
// bridge's 1 GiB goes without being read into memory.

import { hasFields, isCount, isText } from './common/record';
import type { EventHandler } from './ipc-client';

// What a page hands in: a dropped File, which the browser streams from disk.
export type UploadFile = File;

export interface UploadProgress {
  readonly index: number; // the file's place in the drop
  readonly name: string;
  readonly done: number; // bytes stored so far
  readonly total: number;
}

export interface PostAnswer {
  readonly status: number;
  readonly text: string;
}

// Sends a file's bytes to the bridge; the answer's status and text.
export type PostFile = (url: string, body: Blob) => Promise<PostAnswer>;
export type Listen = (event: string, handler: EventHandler) => () => void;

export interface UploadDoor {
  readonly token: string | null; // this run's token, from the page URL
  readonly post: PostFile;
  readonly listen: Listen;
}

const STAGED = { path: isText, group: isText };
const PROGRESS = { upload: isText, done: isCount, total: isCount };

// Names this page's uploads apart from those of other pages, which see the same events.
const pageTag = Math.random().toString(36).slice(2, 10);
let uploadsSent = 0;

export function uploadUrl(token: string, name: string, group: string | null, upload: string): string {
  const query = new URLSearchParams({ token, name, upload });
  if (group !== null) query.set('group', group);
  return `/upload?${query.toString()}`;
}

function stagedOf(answer: string): { path: string; group: string } {
  let value: unknown = null;
  try {
    value = JSON.parse(answer);
  } catch {
    // answered below
  }
  if (!hasFields(value, STAGED)) throw new Error('the upload gave no staged path');
  return { path: value.path, group: value.group };
}

// The bytes done and total of an upload:// progress payload for `upload`; null for any other.
export function progressFor(payload: unknown, upload: string): { done: number; total: number } | null {
  if (!hasFields(payload, PROGRESS) || payload.upload !== upload) return null;
  return { done: payload.done, total: payload.total };
}

async function uploadOne(
  door: UploadDoor & { readonly token: string },
  file: File,
  index: number,
  group: string | null,
  onProgress: (progress: UploadProgress) => void,
): Promise<{ path: string; group: string }> {
  uploadsSent += 1;
  const upload = `${pageTag}-${uploadsSent}`;
  let reported = -1;
  const report = (done: number, total: number) => {
    if (done <= reported) return;
    reported = done;
    onProgress({ index, name: file.name, done, total });
  };
  const stop = door.listen('upload://progress', (payload) => {
    const progress = progressFor(payload, upload);
    if (progress) report(progress.done, progress.total);
  });
  try {
    const answer = await door.post(uploadUrl(door.token, file.name, group, upload), file);
    if (answer.status !== 200) {
      throw new Error(answer.text || `the bridge refused the upload of "${file.name}" (HTTP ${answer.status})`);
    }
    const staged = stagedOf(answer.text);
    // The last event may come after the answer, which travels apart from it.
    report(file.size, file.size);
    return staged;
  } finally {
    stop();
  }
}

// Uploads the files of one drop in order, into one staging group (an image and its .sha256 file stay side by
// side); resolves with their full paths in the same order, or rejects with the first failure.
export async function uploadFiles(
  door: UploadDoor,
  files: Iterable<UploadFile>, // an array, or a drop's FileList
  onProgress: (progress: UploadProgress) => void = () => undefined,
): Promise<string[]> {
  const { token } = door;
  if (token === null) throw new Error('uploads need the browser bridge (no token in the page URL)');
  const paths: string[] = [];
  let group: string | null = null;
  for (const [index, file] of [...files].entries()) {
    const staged = await uploadOne({ ...door, token }, file, index, group, onProgress);
    paths.push(staged.path);
    group = staged.group;
  }
  return paths;
}
