// Sends knob values to the pedal with param_set, one request at a time. While one is in flight, the newest value
// of each id waits in the parked slot, replacing older ones: a fast drag sends its first and last values and skips
// those in between. The driver (the DOM layer) sends what a step returns and reports each outcome back.
//
// Unlike a single parked pair, the slot keeps one value per id, so turning a second knob within one round trip
// does not drop the first knob's last value. And since the edit buffer takes a value before the pedal confirms it,
// the sender remembers what the pedal held, so a failed send can put the control back to it.

import { GLOBAL_THRESHOLD, type ParamValue } from '../params/param-def';

// param_set takes at most this many pairs.
export const MAX_PAIRS = 19;

export interface SenderState {
  readonly inFlight: readonly ParamValue[] | null;
  // The newest unsent value per id, in the order the ids were first parked.
  readonly parked: readonly ParamValue[];
  // For each id with a value not yet confirmed: the value the pedal holds.
  readonly held: ReadonlyMap<number, number>;
}

export const IDLE_SENDER: SenderState = { inFlight: null, parked: [], held: new Map() };

export interface SenderStep {
  readonly state: SenderState;
  // The pairs of the param_set to start now, if any.
  readonly send: readonly ParamValue[] | null;
}

export interface SettledStep extends SenderStep {
  // After a success: the confirmed values (ids below 256, none a newer parked value supersedes) for the edit buffer.
  readonly store: readonly ParamValue[];
  // After a failure: for each id whose send failed with nothing newer parked, the value the pedal still holds,
  // to put back into the edit buffer and onto the control.
  readonly revert: readonly ParamValue[];
}

function startParked(state: SenderState): SenderStep {
  if (state.parked.length === 0) return { state: { ...state, inFlight: null }, send: null };
  const send = state.parked.slice(0, MAX_PAIRS);
  return { state: { ...state, inFlight: send, parked: state.parked.slice(MAX_PAIRS) }, send };
}

// pedalValue: the value the pedal held for this id before the edit (the edit-buffer byte before it changed).
export function submitParam(state: SenderState, pair: ParamValue, pedalValue: number): SenderStep {
  const held = state.held.has(pair.id) ? state.held : new Map(state.held).set(pair.id, pedalValue);
  const i = state.parked.findIndex((p) => p.id === pair.id);
  const parked = i < 0 ? [...state.parked, pair] : state.parked.map((p, j) => (j === i ? pair : p));
  const next = { ...state, held, parked };
  return state.inFlight ? { state: next, send: null } : startParked(next);
}

// The in-flight param_set has answered. `canSend` false (the pedal went into sample editing) drops what is parked.
export function settleSend(state: SenderState, ok: boolean, canSend = true): SettledStep {
  const sent = state.inFlight ?? [];
  const parkedIds = new Set(canSend ? state.parked.map((p) => p.id) : []);
  const held = new Map(state.held);
  const store: ParamValue[] = [];
  const revert: ParamValue[] = [];
  for (const pair of sent) {
    const pedal = held.get(pair.id);
    if (ok) {
      if (parkedIds.has(pair.id)) held.set(pair.id, pair.value);
      else {
        held.delete(pair.id);
        if (pair.id < GLOBAL_THRESHOLD) store.push(pair);
      }
    } else if (!parkedIds.has(pair.id)) {
      held.delete(pair.id);
      if (pedal !== undefined && pedal !== pair.value) revert.push({ id: pair.id, value: pedal });
    }
  }
  if (!canSend) return { state: IDLE_SENDER, send: null, store, revert };
  return { ...startParked({ ...state, held }), store, revert };
}

// The pedal reported its own values (its knobs): for ids still in transit that is now what it holds.
export function notePedalValues(state: SenderState, pairs: readonly ParamValue[]): SenderState {
  if (!pairs.some((p) => state.held.has(p.id))) return state;
  const held = new Map(state.held);
  for (const p of pairs) if (held.has(p.id)) held.set(p.id, p.value);
  return { ...state, held };
}
