// The busy overlay's progress: the bar's percent and the sub line, "writing 42% (120/288 KB)".

import { t, type StringKey } from '../strings';

// What a long run is doing: the drive's verified write ("write", then "verify"), the application's download,
// a browser drop's upload. Each has its word, so a new phase cannot be added without one.
export type Phase = 'write' | 'verify' | 'update' | 'upload';

const PHASE_WORD: Readonly<Record<Phase, StringKey>> = {
  write: 'busy.write',
  verify: 'busy.verify',
  update: 'upd.downloading',
  upload: 'busy.uploading',
};

export const isPhase = (v: unknown): v is Phase => typeof v === 'string' && Object.hasOwn(PHASE_WORD, v);

export interface BusyProgress {
  readonly percent: number;
  readonly line: string;
}

const kb = (bytes: number): number => Math.round(bytes / 1024);

// None for a total of 0 or less (nothing known to measure against).
export function busyProgress(phase: Phase, done: number, total: number): BusyProgress | null {
  if (!(total > 0)) return null;
  const percent = Math.floor((done / total) * 100);
  return { percent, line: `${t(PHASE_WORD[phase])} ${percent}% (${kb(done)}/${kb(total)} KB)` };
}
