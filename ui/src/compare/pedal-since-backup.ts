// "Compare with pedal": which slots a backup set no longer matches (a firmware update, a bandmate or a late-night
// edit), each with both images for its difference, and the summary "12 slots differ, 3 were empty".

import { keyed, type UiText } from '../common/text';
import { type Image, imagesDiffer } from '../preset';

export interface SlotContent {
  readonly slot: number;
  // Whether the slot held a stored preset.
  readonly exists: boolean;
  // null when it is not to be had: the backup's file missing or failing its checksum, the slot not read.
  readonly image: Image | null;
}

// "was-empty": empty at the backup, holding a preset now; "now-empty" the other way round; "unknown": an image
// is missing, so the slot cannot be compared.
export type SlotChange = 'differs' | 'was-empty' | 'now-empty' | 'unknown';

export interface ChangedSlot {
  readonly slot: number;
  readonly change: SlotChange;
  readonly backup: Image | null;
  readonly pedal: Image | null;
}

export interface PedalChanges {
  // In the backup's order.
  readonly slots: readonly ChangedSlot[];
  readonly summary: readonly UiText[];
}

function changeOf(backup: SlotContent, pedal: SlotContent | undefined): SlotChange | null {
  if (pedal === undefined) return 'unknown';
  if (!backup.exists) return pedal.exists ? 'was-empty' : null;
  if (!pedal.exists) return 'now-empty';
  if (backup.image === null || pedal.image === null) return 'unknown';
  return imagesDiffer(backup.image, pedal.image) ? 'differs' : null;
}

const counted = (n: number, one: UiText, many: UiText): UiText[] => (n === 0 ? [] : [n === 1 ? one : many]);

function summary(slots: readonly ChangedSlot[]): UiText[] {
  const count = (change: SlotChange): number => slots.filter((s) => s.change === change).length;
  const unknown = count('unknown');
  const differ = slots.length - unknown;
  return [
    differ === 0 ? keyed('since.none') : differ === 1 ? keyed('since.differ_one') : keyed('since.differ', { n: differ }),
    ...counted(count('was-empty'), keyed('since.were_empty_one'), keyed('since.were_empty', { n: count('was-empty') })),
    ...counted(count('now-empty'), keyed('since.now_empty_one'), keyed('since.now_empty', { n: count('now-empty') })),
    ...counted(unknown, keyed('since.unknown_one'), keyed('since.unknown', { n: unknown })),
  ];
}

// backup: the set's slots (from its manifest and files); pedal: the slots as they are now.
export function pedalSinceBackup(backup: readonly SlotContent[], pedal: readonly SlotContent[]): PedalChanges {
  const now = new Map(pedal.map((p) => [p.slot, p]));
  const slots = backup.flatMap((b): ChangedSlot[] => {
    const p = now.get(b.slot);
    const change = changeOf(b, p);
    return change === null ? [] : [{ slot: b.slot, change, backup: b.image, pedal: p?.image ?? null }];
  });
  return { slots, summary: summary(slots) };
}

const NOTES: Readonly<Record<SlotChange, UiText | null>> = {
  differs: null,
  'was-empty': keyed('since.row.was_empty'),
  'now-empty': keyed('since.row.now_empty'),
  unknown: keyed('since.row.unknown'),
};

// Beside a listed slot's names: why it is listed, when "differs" is not the whole story.
export const changeNote = (change: SlotChange): UiText | null => NOTES[change];
