// After a write the pedal did not confirm (its answer lost, a refusal), nobody knows whether it took it: what it
// holds is read back and shown before the failure is. When that read fails too, the state is unknown: the unsaved
// mark shows, and the next action that writes reads the pedal first.

import { errorText } from '../error-text';
import { required } from '../common/record';
import { invoke } from '../ipc';
import { setBankAssign, setSlotImage, setStateUnknown, ui } from '../state';
import { readStatusNow, readStoredImage, resync } from './connection';
import { log } from './event-log';
import { hooks } from './hooks';
import { type ParamValue, parseBankAssign, parseParamValues } from './records';

// A pedal that answered "Unsupported" has no such command: nothing happened, there is nothing to read back.
export const needsReadBack = (failure: string): boolean => !/device returned Unsupported/.test(failure);

function unknown(what: string): false {
  log(`${what} could not be read back: the pedal's state is unknown until it is read again`);
  setStateUnknown(true);
  return false;
}

// The values the pedal holds for these ids; null when the read failed (the state is then unknown).
export async function readBackParams(ids: readonly number[]): Promise<ParamValue[] | null> {
  try {
    return required(parseParamValues(await invoke('param_get', { ids })));
  } catch (e) {
    log(`param_get (read-back) failed: ${errorText(e)}`);
    unknown('the parameter values');
    return null;
  }
}

export async function readBackEditBuffer(): Promise<boolean> {
  return (await resync(false, 'read-back after a failed write')) === null || unknown('the edit buffer');
}

export async function readBackSlot(slot: number): Promise<boolean> {
  const image = await readStoredImage(slot, 'read-back after a failed write');
  if (image === null) return unknown(`slot ${slot}`);
  setSlotImage(slot, image);
  return true;
}

export async function readBackBankTable(): Promise<boolean> {
  try {
    const table = required(parseBankAssign(await invoke('bank_assign_read')));
    setBankAssign(table);
    hooks.bankTable.run(table, 'read');
    return true;
  } catch (e) {
    log(`bank_assign_read (read-back) failed: ${errorText(e)}`);
    return unknown('the bank table');
  }
}

export async function readBackStatus(): Promise<boolean> {
  return (await readStatusNow()) || unknown('the status');
}

let reading: Promise<boolean> | null = null;

// Before a write: when the state is unknown, the edit buffer and the current slot's image are read first (the
// status and the bank table too). False when that fails (the write should not go: it would build on a guess).
export function ensureKnown(): Promise<boolean> {
  if (!ui.stateUnknown) return Promise.resolve(true);
  reading ??= (async () => {
    log('reading the pedal first: its state is unknown after a failed write');
    const buffer = (await resync(false, 'state unknown')) === null;
    const slot = ui.currentSlot;
    const image = slot === null ? null : await readStoredImage(slot, 'state unknown');
    if (slot !== null && image !== null) setSlotImage(slot, image);
    // Older firmware has no status_read and no bank table: those reads only log.
    await readStatusNow();
    if (ui.bankAssign !== null) await readBackBankTable();
    const known = buffer && (slot === null || image !== null);
    if (known) setStateUnknown(false);
    return known;
  })().finally(() => {
    reading = null;
  });
  return reading;
}
