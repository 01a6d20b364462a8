// Turning the page logic's texts into what the page shows: a fixed text as it stands, a keyed one looked up in
// the string table.

import { lookup, STRINGS } from '../strings';
import type { UiText } from './ui-text';

export function shownText(text: UiText): string {
  return typeof text === 'string' ? text : lookup(STRINGS, text.key, text.args);
}

export const shownTexts = (texts: readonly UiText[]): string => texts.map(shownText).join('');

// Sets a text only when it changed, so a redraw leaves a selection or a focus ring alone.
export function setText(el: HTMLElement, text: string): void {
  if (el.textContent !== text) el.textContent = text;
}
