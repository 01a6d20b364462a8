// The plan of a drop on the LIBRARY page, worked out before anything is touched: which slots are read, which
// files saved, which slots written with what, and the bank table after it. The page asks once (naming
// `overwritten`), then runs `steps` in order as one operation, each write with its restore point.

import { keyed, type Keyed } from '../common/text';

export const SLOT_COUNT = 128;

export type SlotSource = { readonly from: 'slot'; readonly slot: number } | { readonly from: 'file'; readonly fileName: string };

export type PlanStep =
  // Read the slot's image and keep it for the steps after it.
  | { readonly kind: 'read-slot'; readonly slot: number }
  // Save the image read from the slot as a new library file, named by the preset's name.
  | { readonly kind: 'save-file'; readonly slot: number }
  | { readonly kind: 'write-slot'; readonly slot: number; readonly source: SlotSource }
  | { readonly kind: 'write-banks'; readonly assigns: readonly number[] };

export interface MovePlan {
  readonly steps: readonly PlanStep[];
  // Slots holding a preset that the plan replaces, in slot order.
  readonly overwritten: readonly number[];
  // Selected slots left out because they hold nothing.
  readonly skipped: readonly number[];
  // The bank table rewritten so each switch keeps its sound; null when the plan does not change it. Its write is
  // among the steps only when the banks follow.
  readonly bankAssigns: readonly number[] | null;
}

export type Planned = { readonly ok: true; readonly plan: MovePlan } | { readonly ok: false; readonly refusal: Keyed };

// Whether a slot holds a stored preset, as the slot list knows it.
export type Occupied = (slot: number) => boolean;

const planned = (plan: Partial<MovePlan> & Pick<MovePlan, 'steps'>): Planned => ({
  ok: true,
  plan: { overwritten: [], skipped: [], bankAssigns: null, ...plan },
});

const refused = (refusal: Keyed): Planned => ({ ok: false, refusal });

const ascending = (slots: readonly number[]): number[] => [...new Set(slots)].sort((a, b) => a - b);

function pastEnd(count: number, first: number): Planned | null {
  if (first + count <= SLOT_COUNT) return null;
  return refused(keyed('librarian.plan.past_end', { n: count, slot: first, last: SLOT_COUNT - count }));
}

// Slot rows dropped on the library pane (→ Library): each slot that holds a preset becomes a file.
export function planToLibrary(slots: readonly number[], occupied: Occupied): Planned {
  const kept = slots.filter(occupied);
  return planned({
    steps: kept.flatMap((slot): PlanStep[] => [{ kind: 'read-slot', slot }, { kind: 'save-file', slot }]),
    skipped: slots.filter((s) => !occupied(s)),
  });
}

// Library rows dropped on slot `first` (← Slot): the files in the order given, from that slot on.
export function planToSlots(fileNames: readonly string[], first: number, occupied: Occupied): Planned {
  const refusal = pastEnd(fileNames.length, first);
  if (refusal) return refusal;
  const slots = fileNames.map((_, i) => first + i);
  return planned({
    steps: fileNames.map((fileName, i) => ({ kind: 'write-slot', slot: first + i, source: { from: 'file', fileName } })),
    overwritten: slots.filter(occupied),
  });
}

export interface SlotMove {
  readonly selected: readonly number[];
  readonly target: number;
  // Alt held: the one selected slot and the target trade places.
  readonly swap: boolean;
  readonly occupied: Occupied;
  // The footswitch table's nine slots, or null while it is unknown.
  readonly assigns: readonly number[] | null;
  readonly banksFollow: boolean;
}

// `order[p]` is the slot whose sound ends up in slot p.
function moveOrder(selected: number[], target: number): number[] {
  const moved = new Set(selected);
  const rest = Array.from({ length: SLOT_COUNT }, (_, s) => s).filter((s) => !moved.has(s));
  return [...rest.slice(0, target), ...selected, ...rest.slice(target)];
}

function swapOrder(a: number, b: number): number[] {
  const order = Array.from({ length: SLOT_COUNT }, (_, s) => s);
  order[a] = b;
  order[b] = a;
  return order;
}

// Slot rows dropped on another slot: the selection lands from the target on and the slots between shift to close
// the gap, as a set list is reordered; with Alt two slots swap.
export function planSlotMove(move: SlotMove): Planned {
  const selected = ascending(move.selected);
  const [only] = selected;
  if (only === undefined) return planned({ steps: [] });
  if (move.swap && selected.length !== 1) return refused(keyed('librarian.plan.swap_one'));
  const refusal = pastEnd(selected.length, move.target);
  if (refusal) return refusal;
  const order = move.swap ? swapOrder(only, move.target) : moveOrder(selected, move.target);
  const changed = order.flatMap((from, slot) => (from === slot ? [] : [{ slot, from }]));
  // The pedal has no way to empty a slot, so an empty one cannot travel.
  const empty = changed.find((c) => !move.occupied(c.from));
  if (empty) return refused(keyed('librarian.plan.empty_source', { slot: empty.from }));

  const positionOf = new Map(order.map((from, slot) => [from, slot]));
  const after = move.assigns?.map((s) => positionOf.get(s) ?? s) ?? null;
  const bankAssigns = after && move.assigns?.some((s, i) => s !== after[i]) ? after : null;
  // Every source is read before the first write, since the writes overwrite sources of later writes.
  const steps: PlanStep[] = [
    ...ascending(changed.map((c) => c.from)).map((slot): PlanStep => ({ kind: 'read-slot', slot })),
    ...changed.map((c): PlanStep => ({ kind: 'write-slot', slot: c.slot, source: { from: 'slot', slot: c.from } })),
    ...(bankAssigns && move.banksFollow ? [{ kind: 'write-banks', assigns: bankAssigns } as const] : []),
  ];
  return planned({ steps, overwritten: changed.map((c) => c.slot), bankAssigns });
}
