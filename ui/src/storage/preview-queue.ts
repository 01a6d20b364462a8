// The conversion previews are asked for one at a time, so a long library list does not hold every worker of
// the core. Each batch belongs to a run (its list's listing): the jobs of a run that has ended are skipped, and
// one running meanwhile checks the run itself before it shows what it got.

import type { Scope } from '../common/scope';

type Job = (run: Scope) => Promise<void>;

let chain: Promise<void> = Promise.resolve();

export function schedulePreviews(run: Scope, jobs: readonly Job[]): void {
  for (const job of jobs) {
    chain = chain.then(() => (run.live ? job(run) : undefined)).catch(() => undefined);
  }
}
