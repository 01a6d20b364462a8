// UTIL settings wait in a staging map until Apply. Global settings go to the pedal with one param_set; the staged
// image bytes go with one edit_buffer_write of the edit buffer with them applied.

import { assignedRange } from '../params/assign-range';
import { GLOBAL_THRESHOLD, type ParamValue } from '../params/param-def';
import { assignmentFor } from '../params/settings-fields';
import { type Image, withValues } from './image-diff';

export type Staging = ReadonlyMap<number, number>;

// Global settings by id, or null while the pedal does not offer them.
export type GlobalSettings = ReadonlyMap<number, number> | null;

// The value a field stands for without staging: the global setting or the edit-buffer byte; null when unknown.
export function currentValue(id: number, globals: GlobalSettings, editBuffer: Image | null): number | null {
  if (id >= GLOBAL_THRESHOLD) return globals?.get(id) ?? null;
  return editBuffer?.[id] ?? null;
}

// What a field shows: its staged value, else its current one.
export function shownValue(id: number, staging: Staging, globals: GlobalSettings, editBuffer: Image | null): number | null {
  return staging.get(id) ?? currentValue(id, globals, editBuffer);
}

function stageOne(staging: Map<number, number>, id: number, value: number, current: number | null): void {
  if (current === null) return;
  if (value === current) staging.delete(id);
  else staging.set(id, value);
}

// A user change of a field. A changed controller field also resets its MIN to 0 and its MAX to the top of the newly
// assigned parameter. A field whose current value is unknown (global settings unavailable) ignores the change.
export function stageChange(staging: Staging, id: number, value: number, globals: GlobalSettings, editBuffer: Image | null): Staging {
  const current = (fieldId: number) => currentValue(fieldId, globals, editBuffer);
  if (current(id) === null) return staging;
  const next = new Map(staging);
  stageOne(next, id, value, current(id));
  const assignment = assignmentFor(id);
  if (assignment) {
    stageOne(next, assignment.min.id, 0, current(assignment.min.id));
    stageOne(next, assignment.max.id, assignedRange(value).max, current(assignment.max.id));
  }
  return next;
}

export interface ApplyPlan {
  // Sent together in one param_set, when there are any.
  readonly globals: readonly ParamValue[];
  // The staged image bytes, and the edit buffer with them applied for edit_buffer_write; null when none is staged.
  readonly imageValues: readonly ParamValue[];
  readonly image: number[] | null;
}

export function planApply(staging: Staging, editBuffer: Image): ApplyPlan {
  const pairs = [...staging].map(([id, value]) => ({ id, value }));
  const imageValues = pairs.filter((p) => p.id < GLOBAL_THRESHOLD);
  return {
    globals: pairs.filter((p) => p.id >= GLOBAL_THRESHOLD),
    imageValues,
    image: imageValues.length > 0 ? withValues(editBuffer, imageValues) : null,
  };
}

// One group of an Apply has answered. On success its entries leave the staging, except those the user has changed
// again meanwhile; on failure the group stays staged.
export function settleApply(staging: Staging, sent: readonly ParamValue[], ok: boolean): Staging {
  if (!ok) return staging;
  const next = new Map(staging);
  for (const { id, value } of sent) if (next.get(id) === value) next.delete(id);
  return next;
}
