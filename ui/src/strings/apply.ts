// Puts the table's texts into the page: data-i18n (content), data-i18n-title (tooltip), data-i18n-ph
// (placeholder). The page carries the English texts already, so nothing changes visibly today; the keys let a
// second table replace them.

import { STRINGS } from './table';
import { lookup } from './lookup';

function each(root: ParentNode, attribute: string, apply: (el: HTMLElement, text: string) => void): void {
  const selector = `[${attribute}]`;
  const found = [...root.querySelectorAll<HTMLElement>(selector)];
  if (root instanceof HTMLElement && root.matches(selector)) found.unshift(root);
  for (const el of found) apply(el, lookup(STRINGS, el.getAttribute(attribute) ?? ''));
}

export function applyStrings(root: ParentNode): void {
  each(root, 'data-i18n', (el, text) => {
    el.textContent = text;
  });
  each(root, 'data-i18n-title', (el, text) => {
    el.title = text;
  });
  each(root, 'data-i18n-ph', (el, text) => {
    el.setAttribute('placeholder', text);
  });
}
