// A short highlight of the header after the sound changed under the user (a preset change from the pedal, an
// undo or redo that rewrote the buffer). Only while EDIT shows.

import { byId } from '../dom';
import { ui } from '../state';

const FLASH_MS = 900;

export function flashHeader(): void {
  if (ui.page !== 'edit') return;
  const header = byId('app-header', HTMLDivElement);
  const reduced = window.matchMedia('(prefers-reduced-motion: reduce)').matches;
  // Literal colours: var() inside keyframes is not read by every engine the window may run on. They are the
  // accent over the panel colour of the theme.
  const from = reduced ? {} : { backgroundColor: '#3a2417' };
  header.animate(
    [
      { ...from, boxShadow: 'inset 0 -2px 0 #ff6a1a' },
      { backgroundColor: '#181b21', boxShadow: 'inset 0 -2px 0 rgba(255, 106, 26, 0)' },
    ],
    { duration: FLASH_MS, easing: 'ease-out' },
  );
}
