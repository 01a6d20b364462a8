// A drop in a browser carries file contents, not paths. Each file goes to the bridge's staging folder, and the
// full paths it answers are handed to the same import command the window's drops use.

import type { ShellOp } from './ipc-client';

export interface UploadFile {
  readonly name: string;
  arrayBuffer(): Promise<ArrayBuffer>;
}

export function toBase64(bytes: Uint8Array): string {
  let binary = '';
  // In pieces: one call with every byte as an argument would overflow the stack for large files.
  const piece = 0x8000;
  for (let i = 0; i < bytes.length; i += piece) {
    binary += String.fromCharCode(...bytes.subarray(i, i + piece));
  }
  return btoa(binary);
}

function stagedOf(answer: unknown): { path: string; group: string } {
  if (typeof answer === 'object' && answer !== null) {
    const { path, group } = answer as Record<string, unknown>;
    if (typeof path === 'string' && typeof group === 'string') return { path, group };
  }
  throw new Error('bridge.upload gave no staged path');
}

// Uploads the files of one drop in order, into one staging group (an image and its .sha256 file stay side by
// side); resolves with their full paths in the same order, or rejects with the first failure.
export async function uploadFiles(op: ShellOp, files: readonly UploadFile[]): Promise<string[]> {
  const paths: string[] = [];
  let group: string | null = null;
  for (const file of files) {
    const bytes = toBase64(new Uint8Array(await file.arrayBuffer()));
    const staged = stagedOf(await op('bridge.upload', { name: file.name, bytes, group }));
    paths.push(staged.path);
    group = staged.group;
  }
  return paths;
}
