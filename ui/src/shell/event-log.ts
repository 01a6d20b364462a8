// The event log of the LIBRARY page's developer drawer: newest line on top, at most 20 lines.

import { frame } from './frame';
import { byId } from '../dom';
import { LOG_LINES, logLine } from './log-line';

let list: HTMLOListElement | null = null;

function logList(): HTMLOListElement {
  list ??= byId('event-log', HTMLOListElement);
  return list;
}

export function log(text: string): void {
  const entries = logList();
  const item = document.createElement('li');
  item.textContent = logLine(new Date(), text);
  entries.prepend(item);
  while (entries.children.length > LOG_LINES) entries.lastElementChild?.remove();
}

export function wireEventLog(): void {
  frame.listen(byId('log-clear', HTMLButtonElement), 'click', () => {
    logList().replaceChildren();
  });
}
