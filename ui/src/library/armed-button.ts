// The timing side of a two-press button: presses go through the two-press rule, and the page is told to redraw
// when the button arms, acts, disarms or its confirm text runs out 4.2 s after arming.

import { ARMED_TEXT_MS, DISARMED, press, showsArmed, type TwoPress } from './two-press';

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
