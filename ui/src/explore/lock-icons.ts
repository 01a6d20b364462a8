// The lock icons on the cards' titles while the explorer is open: a locked card's parameters stay as they are in
// every variation and every round.

import { svgIcon } from '../common/elements';
import type { Scope } from '../common/scope';
import { cardTitle } from '../editor';
import { t } from '../strings';
import { LOCKABLE_CARDS } from './variable-params';

// A small padlock; the shackle lifts when open.
const padlock = (): SVGSVGElement =>
  svgIcon('0 0 12 14', [
    ['path', { class: 'lock-shackle', d: 'M3.5 6.5V4.5a2.5 2.5 0 0 1 5 0v2' }],
    ['rect', { class: 'lock-body', x: '1.5', y: '6.5', width: '9', height: '6.5', rx: '1.5' }],
  ]);

export interface LockIcons {
  refresh(locked: ReadonlySet<string>): void;
}

// Puts a lock button on each lockable title for the life of `scope`; a click asks `toggle` for that card.
export function showLockIcons(scope: Scope, toggle: (card: string) => void): LockIcons {
  const buttons = new Map<string, HTMLButtonElement>();
  for (const card of LOCKABLE_CARDS) {
    const title = cardTitle(card);
    if (title === undefined) continue;
    const button = document.createElement('button');
    button.type = 'button';
    button.className = 'explore-lock';
    button.dataset.card = card;
    button.append(padlock());
    scope.listen(button, 'click', () => {
      toggle(card);
    });
    title.append(button);
    scope.add(() => {
      button.remove();
    });
    buttons.set(card, button);
  }
  return {
    refresh(locked) {
      for (const [card, button] of buttons) {
        const on = locked.has(card);
        button.setAttribute('aria-pressed', String(on));
        const label = t(on ? 'explore.unlock.title' : 'explore.lock.title', { card });
        button.title = label;
        button.setAttribute('aria-label', label);
        button.closest('.card, .matrix')?.classList.toggle('explore-locked', on);
      }
    },
  };
}
