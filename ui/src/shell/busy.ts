// The busy overlay: a full-window layer with a spinner and a text, and a progress bar with its sub line.

import { byId } from '../dom';
import { busyProgress } from './busy-progress';
import { holdBackground } from './background';

let release: (() => void) | null = null;

export function showBusy(text: string): void {
  byId('busy-text', HTMLParagraphElement).textContent = text;
  byId('busy-prog', HTMLDivElement).hidden = true;
  byId('busy-sub', HTMLParagraphElement).hidden = true;
  const overlay = byId('busy-overlay', HTMLDivElement);
  if (overlay.hidden) {
    overlay.hidden = false;
    (document.activeElement as HTMLElement | null)?.blur();
    release = holdBackground();
  }
}

export function hideBusy(): void {
  byId('busy-overlay', HTMLDivElement).hidden = true;
  byId('busy-text', HTMLParagraphElement).textContent = '';
  release?.();
  release = null;
}

export function isBusyVisible(): boolean {
  return !byId('busy-overlay', HTMLDivElement).hidden;
}

// Acts only while the overlay shows and the total is known.
export function updateBusyProgress(phase: string, done: number, total: number): void {
  const progress = busyProgress(phase, done, total);
  if (!isBusyVisible() || progress === null) return;
  byId('busy-prog', HTMLDivElement).hidden = false;
  byId('busy-prog-fill', HTMLDivElement).style.width = `${Math.min(progress.percent, 100)}%`;
  const sub = byId('busy-sub', HTMLParagraphElement);
  sub.hidden = false;
  sub.textContent = progress.line;
}
