// Drives the parameter sender: one param_set in flight, the newest value of each id parked meanwhile. A send that
// fails may still have been taken (its answer lost): the values are read back, the control and the edit buffer
// show what the pedal holds, and then the status line says what failed. Only when that read fails too is the
// value put back to what the pedal held before, with the state unknown.

import { Emitter } from '../common/emitter';
import { errorText } from '../error-text';
import { invoke } from '../ipc';
import type { ParamValue } from '../params/param-def';
import { ensureKnown, log, needsReadBack, readBackParams, reportFailure } from '../shell';
import { setEditBytes, ui } from '../state';
import { type SentLog, rememberSent } from './echo-filter';
import { IDLE_SENDER, type SenderState, notePedalValues, settleSend, submitParam } from './param-sender';

let state: SenderState = IDLE_SENDER;
let sent: SentLog = new Map();
// A reset starts a new generation; a send of the old one that answers later leaves the new state alone.
let generation = 0;

// `reverted`: a value put back after a failed send. `stored`: values the pedal confirmed, now in the edit buffer,
// which the controls must show (a late notice may have moved one meanwhile). `idle`: nothing in flight or parked.
export const senderEvents = new Emitter<{ reverted: [pair: ParamValue]; stored: [pairs: readonly ParamValue[]]; idle: [] }>();

export function senderIdle(): boolean {
  return state.inFlight === null && state.parked.length === 0;
}

export function sentValues(): SentLog {
  return sent;
}

// Values sent by other paths (Apply's global settings, the restore after an image write), for echo suppression.
export function noteSent(pairs: readonly ParamValue[]): void {
  sent = rememberSent(sent, pairs, performance.now());
}

// The pedal reported its own values: for ids still in transit that is what it now holds.
export function notePedal(pairs: readonly ParamValue[]): void {
  state = notePedalValues(state, pairs);
}

export function resetSender(): void {
  generation++;
  state = IDLE_SENDER;
  sent = new Map();
  senderEvents.emit('idle');
}

async function run(pairs: readonly ParamValue[]): Promise<void> {
  const mine = generation;
  noteSent(pairs);
  let failure: string | null = null;
  let readBack = false;
  try {
    await invoke('param_set', { params: pairs });
  } catch (e) {
    failure = `param_set (cell) failed: ${errorText(e)}`;
    const held = needsReadBack(failure) ? await readBackParams(pairs.map((p) => p.id)) : null;
    if (held !== null && mine === generation) {
      state = notePedalValues(state, held);
      readBack = true;
    }
  }
  if (mine !== generation) return;
  const ok = failure === null;
  const settled = settleSend(state, ok, !ui.sampleEditing);
  state = settled.state;
  if (settled.store.length > 0) {
    setEditBytes(settled.store.map((p) => [p.id, p.value] as const));
    senderEvents.emit('stored', settled.store);
  }
  if (settled.revert.length > 0) {
    setEditBytes(settled.revert.map((p) => [p.id, p.value] as const));
    for (const pair of settled.revert) senderEvents.emit('reverted', pair);
  }
  if (failure !== null) reportFailure(failure, { readBack });
  if (settled.send) void run(settled.send);
  else senderEvents.emit('idle');
}

// A new value for the pedal. `pedalValue`: what the pedal held before this edit (the edit buffer's byte).
export function sendParam(pair: ParamValue, pedalValue: number): void {
  if (ui.sampleEditing) {
    log(`param_set of id ${pair.id} not sent: the pedal is sample editing`);
    return;
  }
  if (ui.stateUnknown) {
    // The pedal is read first; the edit then goes against what it holds.
    const mine = generation;
    void ensureKnown().then((known) => {
      if (mine !== generation) return;
      if (known) sendParam(pair, ui.editBuffer?.[pair.id] ?? pedalValue);
      else reportFailure(`param_set of id ${pair.id} not sent: the pedal's state could not be read first`);
    });
    return;
  }
  const step = submitParam(state, pair, pedalValue);
  state = step.state;
  if (step.send) void run(step.send);
}
