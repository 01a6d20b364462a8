// The conversion previews are asked for one at a time, so a long library list does not hold every worker of
// the core. Each list has its group: listing it again drops what it still had waiting, and a job that was
// running learns that what it got is no longer wanted.

type Job = (current: () => boolean) => Promise<void>;

let chain: Promise<void> = Promise.resolve();
const generations = new Map<string, number>();

export function schedulePreviews(group: string, jobs: readonly Job[]): void {
  const mine = (generations.get(group) ?? 0) + 1;
  generations.set(group, mine);
  const current = (): boolean => generations.get(group) === mine;
  for (const job of jobs) {
    chain = chain.then(() => (current() ? job(current) : undefined)).catch(() => undefined);
  }
}

export function dropPreviews(group: string): void {
  generations.set(group, (generations.get(group) ?? 0) + 1);
}
