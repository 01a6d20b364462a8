// The full-window scope: the scope canvas itself moves into the overlay and back, so it keeps drawing. On
// opening, the way out is said faintly at the bottom for a moment.

import type { Scope } from '../common/scope';
import { byId } from '../dom';
import { holdBackground, hooks } from '../shell';
import { t } from '../strings';
import { FB_SIZE } from '../common/frame-buffer';

const HINT_MS = 2000;

export function wireScopeFullscreen(page: Scope): void {
  const canvas = byId('scope-canvas', HTMLCanvasElement);
  const overlay = byId('scope-fs', HTMLDivElement);
  overlay.title = t('scopefs.title');
  const hint = document.createElement('p');
  hint.className = 'scope-fs-hint';
  hint.textContent = t('scopefs.hint');
  hint.hidden = true;
  overlay.append(hint);
  // Where the canvas came from (the SCOPE / COLOR panel, wherever it is now) and its size there.
  let home: { parent: Node; next: Node | null; width: string; height: string } | null = null;
  // While it is open: the page under it held, the window's size followed.
  let shown: Scope | null = null;

  // The window's smaller side: a whole multiple of the screen would leave up to a seventh of it empty, and
  // `pixelated` keeps the pixels hard-edged at any scale.
  const size = (): void => {
    const px = `${Math.max(FB_SIZE, Math.min(window.innerWidth, window.innerHeight))}px`;
    canvas.style.width = px;
    canvas.style.height = px;
  };

  const open = (): void => {
    if (!overlay.hidden || !canvas.parentNode) return;
    home = { parent: canvas.parentNode, next: canvas.nextSibling, width: canvas.style.width, height: canvas.style.height };
    overlay.insertBefore(canvas, hint);
    size();
    overlay.hidden = false;
    shown = page.child();
    shown.add(holdBackground());
    shown.listen(window, 'resize', size);
    hint.hidden = false;
    shown.timeout(() => {
      hint.hidden = true;
    }, HINT_MS);
  };

  const close = (): void => {
    if (overlay.hidden || !home) return;
    shown?.dispose();
    shown = null;
    home.parent.insertBefore(canvas, home.next?.parentNode === home.parent ? home.next : null);
    canvas.style.width = home.width;
    canvas.style.height = home.height;
    home = null;
    hint.hidden = true;
    overlay.hidden = true;
  };

  page.listen(byId('scope-fs-btn', HTMLButtonElement), 'click', open);
  page.listen(canvas, 'dblclick', () => {
    if (overlay.hidden) open();
  });
  page.listen(overlay, 'click', close);
  page.add(hooks.escapeKey.add(close));
}
