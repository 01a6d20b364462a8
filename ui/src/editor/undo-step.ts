// What one undo or redo does to the sound, decided against the edit buffer as it is now: a byte the pedal has
// changed since the entry was made is left alone.

import type { BufferMeta, Direction, HistoryEntry } from './history';
import { type Image, withValues } from './image-diff';

export type StepAction =
  // The entry no longer applies; it is dropped and the reason logged.
  | { readonly kind: 'skip'; readonly reason: 'changed-on-pedal' | 'nothing-to-change' }
  // Set the byte, show it on its control with a highlight and hand it to the parameter sender.
  | { readonly kind: 'param'; readonly id: number; readonly value: number }
  // Make this the name override.
  | { readonly kind: 'name'; readonly name: string | null }
  // Write the image with edit_buffer_write when there is one (null: only the meta changes), then take the meta.
  | { readonly kind: 'buffer'; readonly image: number[] | null; readonly meta: BufferMeta };

export function planStep(entry: HistoryEntry, direction: Direction, editBuffer: Image, meta: BufferMeta): StepAction {
  const undo = direction === 'undo';
  switch (entry.kind) {
    case 'param': {
      const expected = undo ? entry.after : entry.before;
      if (editBuffer[entry.id] !== expected) return { kind: 'skip', reason: 'changed-on-pedal' };
      return { kind: 'param', id: entry.id, value: undo ? entry.before : entry.after };
    }
    case 'name':
      return { kind: 'name', name: undo ? entry.before : entry.after };
    case 'buffer': {
      const changes = entry.diff.flatMap((c) =>
        editBuffer[c.id] === (undo ? c.after : c.before) ? [{ id: c.id, value: undo ? c.before : c.after }] : [],
      );
      const target = undo ? entry.metaBefore : entry.metaAfter;
      const sameMeta = target.libFile === meta.libFile && target.name === meta.name;
      if (changes.length === 0 && sameMeta) return { kind: 'skip', reason: 'nothing-to-change' };
      return { kind: 'buffer', image: changes.length > 0 ? withValues(editBuffer, changes) : null, meta: target };
    }
  }
}
