// A whole-image write (quick fields, Apply, Set Default, undo) replaces every byte on the pedal. A knob turned on
// the pedal, or sent by the parameter sender, while the image was built and written would be silently undone.
// The merge keeps those newer values: the driver keeps the edit buffer as it was when the image was taken, and
// after the write compares it with the edit buffer now (kept current by notify-param, or read again).

import type { ParamValue } from '../params/param-def';
import { IMAGE_SIZE, type Image, withValues } from './image-diff';

export interface MergedImage {
  // The image the pedal should hold: the written one with every byte changed meanwhile taken from `now`.
  readonly image: number[];
  // The bytes where that differs from what was written, to send again (param_set, at most 19 pairs each).
  readonly restore: readonly ParamValue[];
}

// written: the image sent; taken: the edit buffer when it was built; now: the edit buffer after the write.
export function mergeNewerValues(written: Image, taken: Image, now: Image): MergedImage {
  const restore: ParamValue[] = [];
  for (let id = 0; id < IMAGE_SIZE; id++) {
    const value = now[id] ?? 0;
    if (value !== (taken[id] ?? 0) && value !== (written[id] ?? 0)) restore.push({ id, value });
  }
  return { image: withValues(written, restore), restore };
}
