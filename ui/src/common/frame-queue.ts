// Stream frames arrive faster than some screens draw, and a frame drawn late is worth nothing: the newest frame
// waits for the next animation frame, and one that arrives meanwhile takes its place.

export interface FrameQueue {
  // A new frame is waiting (the caller has stored it where draw reads it).
  request(): void;
  // Forget the waiting frame.
  cancel(): void;
}

type Schedule = (callback: () => void) => number;
type Unschedule = (handle: number) => void;

export function createFrameQueue(
  draw: () => void,
  schedule: Schedule = (cb) => window.requestAnimationFrame(cb),
  unschedule: Unschedule = (h) => {
    window.cancelAnimationFrame(h);
  },
): FrameQueue {
  let waiting: number | null = null;
  const run = (): void => {
    waiting = null;
    draw();
  };
  return {
    request() {
      waiting ??= schedule(run);
    },
    cancel() {
      if (waiting !== null) unschedule(waiting);
      waiting = null;
    },
  };
}
