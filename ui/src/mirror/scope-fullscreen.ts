// The full-window scope: the scope canvas itself moves into the overlay and back, so it keeps drawing.

import type { Scope } from '../common/scope';
import { byId } from '../dom';
import { holdBackground, hooks } from '../shell';
import { t } from '../strings';
import { FB_SIZE } from '../common/frame-buffer';

export function wireScopeFullscreen(page: Scope): void {
  const canvas = byId('scope-canvas', HTMLCanvasElement);
  const overlay = byId('scope-fs', HTMLDivElement);
  overlay.title = t('scopefs.title');
  // Where the canvas came from (the SCOPE / COLOR panel, wherever it is now) and its size there.
  let home: { parent: Node; next: Node | null; width: string; height: string } | null = null;
  // While it is open: the page under it held, the window's size followed.
  let shown: Scope | null = null;

  // The largest whole multiple of the screen that fits, so every OLED pixel stays square and sharp.
  const size = (): void => {
    const px = `${Math.max(1, Math.floor(Math.min(window.innerWidth, window.innerHeight) / FB_SIZE)) * FB_SIZE}px`;
    canvas.style.width = px;
    canvas.style.height = px;
  };

  const open = (): void => {
    if (!overlay.hidden || !canvas.parentNode) return;
    home = { parent: canvas.parentNode, next: canvas.nextSibling, width: canvas.style.width, height: canvas.style.height };
    overlay.append(canvas);
    size();
    overlay.hidden = false;
    shown = page.child();
    shown.add(holdBackground());
    shown.listen(window, 'resize', size);
  };

  const close = (): void => {
    if (overlay.hidden || !home) return;
    shown?.dispose();
    shown = null;
    home.parent.insertBefore(canvas, home.next?.parentNode === home.parent ? home.next : null);
    canvas.style.width = home.width;
    canvas.style.height = home.height;
    home = null;
    overlay.hidden = true;
  };

  page.listen(byId('scope-fs-btn', HTMLButtonElement), 'click', open);
  page.listen(canvas, 'dblclick', () => {
    if (overlay.hidden) open();
  });
  page.listen(overlay, 'click', close);
  page.add(hooks.escapeKey.add(close));
}
