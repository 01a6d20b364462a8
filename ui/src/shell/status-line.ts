// The status line at the bottom left: one line per outcome of something the user started, failures in the
// error colour. The event log is a hidden developer drawer, so a failure shown only there would go unseen.
// Each line goes after its time or on a click.

import { type FailureContext, failureSentence } from '../common/failure-text';
import { byId } from '../dom';
import { log } from './event-log';

const SHOW_MS = 10_000;
const MAX_LINES = 4;

export type Outcome = 'error' | 'ok';

function addEntry(outcome: Outcome, title: string, fill: (entry: HTMLDivElement) => void): void {
  const area = byId('status-line', HTMLDivElement);
  const entry = document.createElement('div');
  entry.className = `status-entry ${outcome}`;
  fill(entry);
  entry.title = title;
  if (outcome === 'error') entry.setAttribute('role', 'alert');
  const remove = (): void => {
    entry.remove();
  };
  entry.addEventListener('click', remove);
  window.setTimeout(remove, SHOW_MS);
  area.append(entry);
  while (area.children.length > MAX_LINES) area.firstElementChild?.remove();
}

export function showStatus(text: string, outcome: Outcome): void {
  addEntry(outcome, text, (entry) => {
    entry.textContent = text;
  });
}

// An outcome with one thing to do about it while the line shows (the "Undo" of a write). The button acts once.
export function showAction(text: string, button: { label: string; title: string; act: () => void }): void {
  addEntry('ok', text, (entry) => {
    const said = document.createElement('span');
    said.textContent = text;
    const press = document.createElement('button');
    press.type = 'button';
    press.className = 'status-action';
    press.textContent = button.label;
    press.title = button.title;
    press.addEventListener('click', () => {
      button.act();
    }, { once: true });
    entry.append(said, press);
  });
}

// A failure of an action the user started: the log line with the exact text, and where the user sees it the
// plain sentence of what happened, with that text quieter below it (a text no sentence knows shows alone).
export function reportFailure(text: string, context?: FailureContext): void {
  log(text);
  const sentence = failureSentence(text, context);
  if (sentence === null) {
    showStatus(text, 'error');
    return;
  }
  addEntry('error', text, (entry) => {
    const said = document.createElement('div');
    said.className = 'status-sentence';
    said.textContent = sentence;
    const detail = document.createElement('div');
    detail.className = 'status-detail';
    detail.textContent = text;
    entry.append(said, detail);
  });
}
