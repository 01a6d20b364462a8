// A run of reads over many slots with several on their way at once. The core queues them, so the round trips
// between page and core overlap instead of adding up; the results still reach the caller in slot order, and the
// first failure in that order ends the run (reads already on their way finish unheeded).

export const READS_IN_FLIGHT = 8;

export interface ReadFailure {
  readonly slot: number;
  readonly error: unknown;
}

type Settled<T> = { readonly ok: true; readonly value: T } | { readonly ok: false; readonly error: unknown };

export interface OrderedRead<T> {
  readonly read: (slot: number) => Promise<T>;
  // Before the run waits for the slot at `index` (for progress).
  readonly waiting?: (slot: number, index: number) => void;
  // Each result in order.
  readonly take: (slot: number, value: T, index: number) => void;
  // False ends the run: no more reads start and no more results are taken (a newer run took over).
  readonly live?: () => boolean;
}

// The failure that ended the run, or null when every slot was taken (or the run stopped being live).
export async function readInOrder<T>(
  slots: readonly number[],
  run: OrderedRead<T>,
  inFlight = READS_IN_FLIGHT,
): Promise<ReadFailure | null> {
  const started: Promise<Settled<T>>[] = [];
  const start = (): void => {
    const slot = slots[started.length];
    if (slot === undefined) return;
    started.push(
      run.read(slot).then(
        (value) => ({ ok: true, value }),
        (error: unknown) => ({ ok: false, error }),
      ),
    );
  };
  const live = (): boolean => run.live?.() !== false;
  for (let index = 0; index < slots.length && live(); index++) {
    while (started.length < Math.min(slots.length, index + Math.max(1, inFlight))) start();
    const slot = slots[index] as number;
    run.waiting?.(slot, index);
    const settled = await (started[index] as Promise<Settled<T>>);
    if (!live()) return null;
    if (!settled.ok) return { slot, error: settled.error };
    run.take(slot, settled.value, index);
  }
  return null;
}
