// The status line at the bottom left: one line per outcome of something the user started, failures in the
// error colour. The event log is a hidden developer drawer, so a failure shown only there would go unseen.
// Each line goes after its time or on a click.

import { byId } from '../dom';
import { log } from './event-log';

const SHOW_MS = 10_000;
const MAX_LINES = 4;

export type Outcome = 'error' | 'ok';

export function showStatus(text: string, outcome: Outcome): void {
  const area = byId('status-line', HTMLDivElement);
  const line = document.createElement('div');
  line.className = `status-entry ${outcome}`;
  line.textContent = text;
  line.title = text;
  if (outcome === 'error') line.setAttribute('role', 'alert');
  const remove = (): void => {
    line.remove();
  };
  line.addEventListener('click', remove);
  window.setTimeout(remove, SHOW_MS);
  area.append(line);
  while (area.children.length > MAX_LINES) area.firstElementChild?.remove();
}

// A failure of an action the user started: the log line, and the same text where the user sees it.
export function reportFailure(text: string): void {
  log(text);
  showStatus(text, 'error');
}
