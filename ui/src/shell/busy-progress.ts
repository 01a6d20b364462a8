// The busy overlay's progress: the bar's percent and the sub line, "writing 42% (120/288 KB)".

import { t } from '../strings';

export interface BusyProgress {
  readonly percent: number;
  readonly line: string;
}

function phaseWord(phase: string): string {
  if (phase === 'write') return t('busy.write');
  if (phase === 'update') return t('upd.downloading');
  if (phase === 'upload') return t('busy.uploading');
  return t('busy.verify');
}

const kb = (bytes: number): number => Math.round(bytes / 1024);

// None for a total of 0 or less (nothing known to measure against).
export function busyProgress(phase: string, done: number, total: number): BusyProgress | null {
  if (!(total > 0)) return null;
  const percent = Math.floor((done / total) * 100);
  return { percent, line: `${phaseWord(phase)} ${percent}% (${kb(done)}/${kb(total)} KB)` };
}
