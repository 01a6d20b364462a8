// The self-update through the front door's shell operations: a check, then a download and install that reports
// its progress as "update://progress" events. Restarting into the new version is shell.restart.

import { hasFields, isCount, isCountOrNull, isText, oneOf } from './common/record';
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

const UPDATE = { version: isText, current_version: isText, notes: isText, pub_date: isText };
const START = { kind: oneOf('start'), total: isCountOrNull };
const CHUNK = { kind: oneOf('chunk'), length: isCount };

export function updateOf(answer: unknown): AvailableUpdate | null {
  if (answer === null) return null;
  if (!hasFields(answer, UPDATE)) throw new Error('update.check gave no update description');
  return { version: answer.version, currentVersion: answer.current_version, notes: answer.notes, pubDate: answer.pub_date };
}

// Null for a payload that is neither notice, which is then ignored.
export function progressOf(payload: unknown): UpdateProgress | null {
  if (hasFields(payload, START)) return { kind: 'start', total: payload.total };
  if (hasFields(payload, CHUNK)) return { kind: 'chunk', length: payload.length };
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
