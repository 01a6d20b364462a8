import { describe, expect, it } from 'vitest';

import { createFrameQueue } from './frame-queue';

// An animation-frame clock the test advances by hand.
function clock() {
  const callbacks = new Map<number, () => void>();
  let next = 1;
  return {
    schedule: (cb: () => void) => {
      callbacks.set(next, cb);
      return next++;
    },
    unschedule: (h: number) => callbacks.delete(h),
    tick: () => {
      const due = [...callbacks.values()];
      callbacks.clear();
      for (const cb of due) cb();
    },
    pending: () => callbacks.size,
  };
}

describe('frame queue', () => {
  it('draws the newest of the frames that came within one animation frame, once', () => {
    const c = clock();
    let latest = 0;
    const drawn: number[] = [];
    const queue = createFrameQueue(() => drawn.push(latest), c.schedule, c.unschedule);
    for (const frame of [1, 2, 3]) {
      latest = frame;
      queue.request();
    }
    expect(c.pending()).toBe(1);
    c.tick();
    latest = 4;
    queue.request();
    c.tick();
    c.tick();
    expect(drawn).toEqual([3, 4]);
  });

  it('draws nothing for a cancelled frame, and the next one again', () => {
    const c = clock();
    let draws = 0;
    const queue = createFrameQueue(() => draws++, c.schedule, c.unschedule);
    queue.request();
    queue.cancel();
    c.tick();
    expect(draws).toBe(0);
    queue.request();
    c.tick();
    expect(draws).toBe(1);
  });
});
