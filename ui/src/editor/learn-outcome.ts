// What Learn makes of a parameter change: the assignment code that stands for the parameter, or the note that no
// controller number reaches it. The label names the parameter for the Learn status.

import { paramIdToCode } from '../params/controller-map';
import { paramLabel } from '../params/param-index';

export type LearnOutcome =
  | { readonly kind: 'assign'; readonly code: number; readonly label: string }
  | { readonly kind: 'no-cc'; readonly label: string };

export function learnOutcome(id: number): LearnOutcome {
  const code = paramIdToCode(id);
  const label = paramLabel(id);
  return code === null ? { kind: 'no-cc', label } : { kind: 'assign', code, label };
}
