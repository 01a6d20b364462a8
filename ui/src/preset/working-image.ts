// The image the user is working on: the edit buffer with the name typed in the header.

import { type Image, imagesDiffer } from './image';
import { decodeName, encodeName } from './name';

// The name bytes are rewritten only when the typed name differs from the one the buffer shows: a name with
// bytes outside 32-126 shows "·" and would otherwise come back as other bytes without anyone editing it.
export function workingImage(editBuffer: Image, nameOverride: string | null): number[] {
  if (nameOverride === null || nameOverride === decodeName(editBuffer)) return [...editBuffer];
  return encodeName(editBuffer, nameOverride);
}

export function isUnsaved(editBuffer: Image, nameOverride: string | null, baseline: Image | null): boolean {
  if (baseline === null) return false;
  return imagesDiffer(workingImage(editBuffer, nameOverride), baseline);
}
