// The sync mark of each device slot against the library, as a badge.

import { keyed } from '../../common/text';
import { ui } from '../../state';
import type { LibraryEntry } from '../files/library-store';
import type { Badge } from './slot-row';
import { type SyncStatus, syncStatuses } from './sync-status';

const BADGES: Readonly<Record<SyncStatus, Badge | null>> = {
  edited: { text: keyed('sync.edited'), title: keyed('sync.edited.title') },
  same: { text: keyed('sync.same'), title: keyed('sync.same.title') },
  differs: { text: keyed('sync.differs'), title: keyed('sync.differs.title') },
  unchecked: { text: keyed('sync.unchecked'), title: keyed('sync.unchecked.title') },
  none: null,
};

// The slot being edited: the current slot while the sound differs from it (not while a library file is
// loaded: then the slot itself was not edited).
export function editedSlot(): number | null {
  if (ui.editBuffer === null || ui.loadedLibraryFile !== null) return null;
  return ui.unsaved ? ui.currentSlot : null;
}

export interface SyncMark {
  readonly status: SyncStatus;
  readonly badge: Badge | null;
}

export function syncMarks(library: readonly LibraryEntry[]): Map<number, SyncMark> {
  const statuses = syncStatuses(
    { metas: ui.slotMetas.values(), images: ui.slotImages, library, editedSlot: editedSlot() },
  );
  return new Map([...statuses].map(([slot, status]) => [slot, { status, badge: BADGES[status] }]));
}
