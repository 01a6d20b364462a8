// One line of the drop toast (and of the event log): the file and what became of it, red when it failed.

import type { Keyed, UiText } from '../common/text';

export interface DropLine {
  readonly ok: boolean;
  // Shown one after another.
  readonly parts: readonly UiText[];
}

export const TOAST_MS = 6000;

export const goodLine = (...parts: UiText[]): DropLine => ({ ok: true, parts });
export const errorLine = (...parts: UiText[]): DropLine => ({ ok: false, parts });

// The line as text, with keys looked up by the caller's `t`.
export const lineText = (line: DropLine, t: (text: Keyed) => string): string =>
  line.parts.map((p) => (typeof p === 'string' ? p : t(p))).join('');

// "DROP OK: …" or "DROP NG: …"
export const logLine = (line: DropLine, t: (text: Keyed) => string): string =>
  `${line.ok ? 'DROP OK: ' : 'DROP NG: '}${lineText(line, t)}`;
