// The quick fields (scope mode and colour) reach the pedal as a whole edit buffer, a moment after the last change.

import type { ParamValue } from '../params/param-def';
import { COLOR_HIGH_ID, COLOR_LOW_ID, SCOPE_MODE_ID } from '../params/settings-fields';
import { type Image, withValues } from './image-diff';

export type QuickPending = ReadonlyMap<number, number>;

// The pause after a change before the image is sent, and the retry pause when changes came in while it was sent.
export const QUICK_DELAY_MS = 250;
export const QUICK_RETRY_MS = 100;

export function scopeModeValues(mode: number): ParamValue[] {
  return [{ id: SCOPE_MODE_ID, value: mode }];
}

// RGB565, high byte first as the image stores it.
export function colorValues(rgb565: number): ParamValue[] {
  return [
    { id: COLOR_HIGH_ID, value: (rgb565 >> 8) & 0xff },
    { id: COLOR_LOW_ID, value: rgb565 & 0xff },
  ];
}

export function mergeQuick(pending: QuickPending, values: readonly ParamValue[]): QuickPending {
  const next = new Map(pending);
  for (const { id, value } of values) next.set(id, value);
  return next;
}

export function quickImage(editBuffer: Image, pending: QuickPending): number[] {
  return withValues(editBuffer, [...pending].map(([id, value]) => ({ id, value })));
}

// After a successful send: what is still to send, namely the entries changed again while it was in flight.
export function afterQuickSend(pending: QuickPending, sent: QuickPending): QuickPending {
  return new Map([...pending].filter(([id, value]) => sent.get(id) !== value));
}
