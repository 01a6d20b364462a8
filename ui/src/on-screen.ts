// Whether a picture is worth drawing now. A live picture needs the EDIT page shown and the window not hidden,
// and the canvas itself on screen: an IntersectionObserver keeps that set, so a frame handler asks without a
// layout read, and a card hidden by the editor's view or scrolled away costs nothing. A picture that draws only
// on change (a knob) hears when it comes on screen or goes.

import { ui } from './state';

const shown = new Set<Element>();
const hooks = new Map<Element, (onScreen: boolean) => void>();
let observer: IntersectionObserver | null = null;

export function watchOnScreen(el: Element, changed?: (onScreen: boolean) => void): void {
  observer ??= new IntersectionObserver(
    (entries) => {
      for (const entry of entries) {
        if (entry.isIntersecting) shown.add(entry.target);
        else shown.delete(entry.target);
        hooks.get(entry.target)?.(entry.isIntersecting);
      }
    },
    // A panel about to scroll in is drawn already.
    { rootMargin: '64px' },
  );
  if (changed) hooks.set(el, changed);
  observer.observe(el);
}

export const editPageLive = (): boolean => ui.page === 'edit' && !document.hidden;

export const isOnScreen = (el: Element): boolean => shown.has(el);

// The frames each live picture has drawn, by its canvas's id, for the developer, the end-to-end tests (which
// check that nothing is drawn while it cannot be seen) and the benchmarks: a count in memory, read from the
// console as `vorlaneDrawn`, so a frame costs no write to the page.
const drawnFrames: Record<string, number> = {};
(globalThis as { vorlaneDrawn?: Readonly<Record<string, number>> }).vorlaneDrawn = drawnFrames;

export function countDraw(canvas: HTMLCanvasElement): void {
  drawnFrames[canvas.id] = (drawnFrames[canvas.id] ?? 0) + 1;
}
