// Destructive buttons act on a second press within 4 s of the first. The first press arms: the button (or the
// note beside it) shows its confirm text until 4.2 s later. A press after the 4 s window arms again. The rule
// is pure; ArmedPress adds its timing and tells the page when to redraw.

export const CONFIRM_WINDOW_MS = 4000;
export const ARMED_TEXT_MS = 4200;

// When the button was armed; null while it is not.
export type TwoPress = number | null;

export const DISARMED: TwoPress = null;

export interface PressResult {
  readonly state: TwoPress;
  // True on the confirming press: run the action now.
  readonly act: boolean;
}

export function press(state: TwoPress, now: number): PressResult {
  if (state !== null && now - state <= CONFIRM_WINDOW_MS) return { state: DISARMED, act: true };
  return { state: now, act: false };
}

// Whether the confirm text shows; the DOM asks again when its 4.2 s timer fires, so a timer left from an
// earlier arming does not cut a later one short.
export function showsArmed(state: TwoPress, now: number): boolean {
  return state !== null && now - state < ARMED_TEXT_MS;
}

// Of several two-press buttons sharing one note, the one armed last whose confirm text still shows.
export function armedShowing<K extends string>(states: Readonly<Record<K, TwoPress>>, now: number): K | null {
  let best: K | null = null;
  let bestAt = -Infinity;
  for (const key of Object.keys(states) as K[]) {
    const at = states[key];
    if (at !== null && showsArmed(at, now) && at >= bestAt) [best, bestAt] = [key, at];
  }
  return best;
}

export class ArmedPress {
  private at: TwoPress = DISARMED;
  private timer: ReturnType<typeof setTimeout> | null = null;

  constructor(private readonly changed: () => void) {}

  // True on the confirming press: the caller acts.
  press(): boolean {
    const result = press(this.at, performance.now());
    this.at = result.state;
    this.schedule();
    this.changed();
    return result.act;
  }

  get armed(): boolean {
    return showsArmed(this.at, performance.now());
  }

  // When it was armed (null when not), for a note several buttons share.
  get state(): TwoPress {
    return this.at;
  }

  disarm(): void {
    if (this.at === DISARMED) return;
    this.at = DISARMED;
    this.schedule();
    this.changed();
  }

  private schedule(): void {
    if (this.timer !== null) clearTimeout(this.timer);
    this.timer = null;
    const at = this.at;
    if (at === null) return;
    const left = at + ARMED_TEXT_MS - performance.now();
    this.timer = setTimeout(() => {
      this.timer = null;
      // A timer may fire a little early: ask again until the text has really run out.
      if (this.armed) this.schedule();
      else this.changed();
    }, Math.max(0, left));
  }
}
