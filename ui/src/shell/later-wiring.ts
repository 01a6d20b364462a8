// Wiring the first picture of the page does not need (the pages not shown, the bank band hidden until a pedal
// is connected) waits until that picture is painted. Anything that could reach the waiting parts earlier (a
// hook, a page switch, the user's first key or pointer) wires them first, so only the start sees a difference.

const waiting: (() => void)[] = [];
let started = false;

// Queues `wire`; it runs in the order queued, once.
export function wireLater(wire: () => void): void {
  waiting.push(wire);
}

// Wires everything still waiting, now. Before `startLaterWiring` this does nothing: the start-up itself runs
// hooks (a header refresh) that the waiting parts have no handler for yet and need not hear; each part reads the
// state it shows when it is wired.
export function wireWaiting(): void {
  if (!started) return;
  // A part may itself run a hook, which comes back here: each part is taken off the queue before it runs.
  for (let wire = waiting.shift(); wire; wire = waiting.shift()) wire();
}

// Called at the end of the start-up: the waiting parts are wired after the next painted frame, or earlier by
// whatever needs them.
export function startLaterWiring(
  win: Pick<Window, 'requestAnimationFrame' | 'setTimeout' | 'addEventListener'> = window,
): void {
  started = true;
  // Seen before any handler of the page's own elements.
  for (const input of ['keydown', 'pointerdown', 'dragenter', 'drop'] as const) {
    win.addEventListener(input, wireWaiting, { capture: true });
  }
  // The frame callback runs before the paint; the timer it sets runs after it.
  win.requestAnimationFrame(() => {
    win.setTimeout(wireWaiting, 0);
  });
}
