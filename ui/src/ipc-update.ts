// The self-update through the front door's shell operations: a check, then a download and install that reports
// its progress as "update://progress" events. Restarting into the new version is shell.restart.

import type { EventHandler, ShellOp } from './ipc-client';

export interface AvailableUpdate {
  readonly version: string;
  readonly currentVersion: string;
  readonly notes: string;
  readonly pubDate: string;
}

export type UpdateProgress =
  | { readonly kind: 'start'; readonly total: number | null }
  | { readonly kind: 'chunk'; readonly length: number };

export type Listen = (event: string, handler: EventHandler) => () => void;

const isCount = (v: unknown): v is number => typeof v === 'number' && Number.isSafeInteger(v) && v >= 0;

export function updateOf(answer: unknown): AvailableUpdate | null {
  if (answer === null) return null;
  if (typeof answer === 'object') {
    const { version, current_version, notes, pub_date } = answer as Record<string, unknown>;
    if (
      typeof version === 'string' &&
      typeof current_version === 'string' &&
      typeof notes === 'string' &&
      typeof pub_date === 'string'
    ) {
      return { version, currentVersion: current_version, notes, pubDate: pub_date };
    }
  }
  throw new Error('update.check gave no update description');
}

// Null for a payload that is neither notice, which is then ignored.
export function progressOf(payload: unknown): UpdateProgress | null {
  if (typeof payload !== 'object' || payload === null) return null;
  const { kind, total, length } = payload as Record<string, unknown>;
  if (kind === 'start' && (total === null || isCount(total))) return { kind, total };
  if (kind === 'chunk' && isCount(length)) return { kind, length };
  return null;
}

export async function checkUpdate(op: ShellOp): Promise<AvailableUpdate | null> {
  return updateOf(await op('update.check', {}));
}

// Downloads, verifies and installs the newer version; resolves with the installed version.
export async function installUpdate(
  op: ShellOp,
  listen: Listen,
  onProgress: (progress: UpdateProgress) => void,
): Promise<string> {
  const stop = listen('update://progress', (payload) => {
    const progress = progressOf(payload);
    if (progress) onProgress(progress);
  });
  try {
    const installed = await op('update.install', {});
    if (typeof installed !== 'string') throw new Error('update.install gave no version');
    return installed;
  } finally {
    stop();
  }
}
