// A pedal back after it went away (a cable glitch, a restart): when it is the same pedal and its edit buffer is
// the sound the page last knew, nothing happened to the sound, so the edit history, A/B, the staged settings and
// the typed name stay. Any other return starts afresh, and says why.

import { type Image, imagesDiffer } from '../preset';

export interface PedalSeen {
  readonly path: string | null;
  readonly serial: string | null;
}

export type Return = { readonly keep: true } | { readonly keep: false; readonly why: 'other pedal' | 'sound changed' };

// Where both have a serial it tells the pedal; else the path does (the virtual pedal has none).
export function samePedal(a: PedalSeen, b: PedalSeen): boolean {
  if (a.serial && b.serial) return a.serial === b.serial;
  return a.path !== null && a.path === b.path;
}

export function pedalReturn(left: PedalSeen, leftBuffer: Image, back: PedalSeen, backBuffer: Image): Return {
  if (!samePedal(left, back)) return { keep: false, why: 'other pedal' };
  if (imagesDiffer(leftBuffer, backBuffer)) return { keep: false, why: 'sound changed' };
  return { keep: true };
}
