// The busy overlay: a full-window layer with a spinner and a text, and a progress bar with its sub line. Each
// flow that shows it holds it until it lets go: the overlay stays while any flow still holds it (a failed
// firmware placement must not uncover a connect that still waits), and shows the newest holder's text.

import { byId } from '../dom';
import { busyProgress, type Phase } from './busy-progress';
import { holdBackground } from './background';

export interface BusyHold {
  // A new text for this hold (a flow's next step); the progress starts over.
  say(text: string): void;
}

interface Holder extends BusyHold {
  text: string;
}

const holders: Holder[] = [];
let release: (() => void) | null = null;

function clearProgress(): void {
  byId('busy-prog', HTMLDivElement).hidden = true;
  byId('busy-prog-fill', HTMLDivElement).style.width = '0%';
  const sub = byId('busy-sub', HTMLParagraphElement);
  sub.hidden = true;
  sub.textContent = '';
}

// The overlay shows the newest hold, and its progress starts over with each new hold or text. A hold under it
// that ends changes nothing on screen.
function render(): void {
  const overlay = byId('busy-overlay', HTMLDivElement);
  const top = holders.at(-1);
  byId('busy-text', HTMLParagraphElement).textContent = top?.text ?? '';
  clearProgress();
  if (top !== undefined && overlay.hidden) {
    overlay.hidden = false;
    (document.activeElement as HTMLElement | null)?.blur();
    release = holdBackground();
  } else if (top === undefined && !overlay.hidden) {
    overlay.hidden = true;
    release?.();
    release = null;
  }
}

export function showBusy(text: string): BusyHold {
  const holder: Holder = {
    text,
    say(next) {
      holder.text = next;
      if (holders.at(-1) === holder) render();
    },
  };
  holders.push(holder);
  render();
  return holder;
}

// Lets go of one hold (again: nothing).
export function hideBusy(hold: BusyHold): void {
  const at = holders.indexOf(hold as Holder);
  if (at < 0) return;
  holders.splice(at, 1);
  if (at === holders.length) render();
}

// For a flow that shows the overlay only on some paths (a connect after an eject): the first text shows it,
// end() lets go of it if it was shown.
export function busyWhenSaid(): { readonly say: (text: string) => void; readonly end: () => void } {
  let hold: BusyHold | null = null;
  return {
    say: (text) => {
      if (hold) hold.say(text);
      else hold = showBusy(text);
    },
    end: () => {
      if (hold) hideBusy(hold);
      hold = null;
    },
  };
}

export function isBusyVisible(): boolean {
  return holders.length > 0;
}

// Acts only while the overlay shows and the total is known.
export function updateBusyProgress(phase: Phase, done: number, total: number): void {
  const progress = busyProgress(phase, done, total);
  if (!isBusyVisible() || progress === null) return;
  byId('busy-prog', HTMLDivElement).hidden = false;
  byId('busy-prog-fill', HTMLDivElement).style.width = `${Math.min(progress.percent, 100)}%`;
  const sub = byId('busy-sub', HTMLParagraphElement);
  sub.hidden = false;
  sub.textContent = progress.line;
}
