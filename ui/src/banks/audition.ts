// Auditioning presets from the slot picker for one bank cell: the first Audition of an opening snapshots the
// state, each one recalls the selected slot on the cell's switch, and closing the picker either keeps the
// auditioned slot (when it is the one assigned) or plans the way back to the snapshot.

import { type BankAssign, slotAt } from './bank-table';
import type { Footswitch } from './footswitch';

export interface AuditionSnapshot {
  // The working image and whether it was unsaved.
  readonly vps: readonly number[];
  readonly dirty: boolean;
  readonly slot: number | null;
  readonly libFile: string | null;
  // The name override.
  readonly name: string | null;
  // The lit switch, and the switch of the status bits also while bypassed.
  readonly fs: Footswitch | null;
  readonly stateFs: Footswitch | null;
  readonly bypass: boolean;
}

export interface Audition {
  readonly snap: AuditionSnapshot;
  // The slot last auditioned and the switch it was recalled on.
  readonly slot: number;
  readonly fsUsed: Footswitch;
}

// Later auditions of the same opening keep the first snapshot.
export function audition(current: Audition | null, snap: AuditionSnapshot, slot: number, fs: Footswitch): Audition {
  return { snap: current?.snap ?? snap, slot, fsUsed: fs };
}

export interface WriteBack {
  readonly vps: readonly number[];
  readonly libFile: string | null;
  readonly name: string | null;
}

export interface RevertPlan {
  // preset_recall, then wait for its preset change; null when nothing can be recalled.
  readonly recall: { readonly slot: number; readonly fs: Footswitch } | null;
  // engage_ctrl {engage: false} after the recall: the pedal was bypassed.
  readonly bypassAfter: boolean;
  // edit_buffer_write of the snapshot image, restoring the library file and name override with it.
  readonly writeBack: WriteBack | null;
}

export type ClosePlan = { readonly kind: 'keep' } | { readonly kind: 'revert'; readonly plan: RevertPlan };

// `chosen`: the slot assigned on closing, null for Cancel. `playingBank`: the bank current at the last preset
// change, else the table's current bank is used.
export function closePlan(
  a: Audition,
  chosen: number | null,
  table: BankAssign | null,
  playingBank: number | null,
): ClosePlan {
  if (chosen === a.slot) return { kind: 'keep' };
  const { snap } = a;
  const slotFor = (fs: Footswitch): number | null =>
    snap.slot ?? (table ? slotAt(table, playingBank ?? table.current_bank, fs) : null);
  const recallOn = (fs: Footswitch): RevertPlan['recall'] => {
    const slot = slotFor(fs);
    return slot === null ? null : { slot, fs };
  };
  let recall: RevertPlan['recall'] = null;
  let bypassAfter = false;
  if (snap.fs !== null || (!snap.bypass && snap.slot !== null)) recall = recallOn(snap.fs ?? a.fsUsed);
  else if (snap.bypass) {
    recall = recallOn(snap.stateFs ?? a.fsUsed);
    bypassAfter = true;
  }
  const writeBack =
    snap.dirty || snap.libFile !== null || snap.name !== null
      ? { vps: snap.vps, libFile: snap.libFile, name: snap.name }
      : null;
  return { kind: 'revert', plan: { recall, bypassAfter, writeBack } };
}

// After the revert's recall: wait for its preset change (checked every 50 ms, at most 1.5 s), then 250 ms more.
export const REVERT_POLL_MS = 50;
export const REVERT_WAIT_MS = 1500;
export const REVERT_SETTLE_MS = 250;

export function recallSettled(recallAt: number, lastPresetChangeAt: number | null, now: number): boolean {
  return (lastPresetChangeAt !== null && lastPresetChangeAt >= recallAt) || now - recallAt >= REVERT_WAIT_MS;
}

// A preset change made on the pedal (cause 0) or by MIDI (cause 1) wins: the audition ends without a revert.
// Changes from recalls (2) and auditions (3) do not, nor anything while a revert runs.
export function abandonsAudition(a: Audition | null, cause: number, reverting: boolean): boolean {
  return a !== null && !reverting && (cause === 0 || cause === 1);
}
