// Sends the quick fields (scope mode, colour) as a whole edit buffer 250 ms after the last change, one write at a
// time; changes made while one is on its way follow 100 ms after it.

import { Emitter, type Unsubscribe } from '../common/emitter';
import { Runs, Scope } from '../common/scope';
import { errorText } from '../error-text';
import type { ParamValue } from '../params/param-def';
import { log, reportFailure } from '../shell';
import { ui } from '../state';
import { currentMeta, recordBufferWrite } from './history-store';
import { failureContext, readBack, writeImage } from './image-write';
import { QUICK_DELAY_MS, QUICK_RETRY_MS, type QuickPending, afterQuickSend, mergeQuick, quickImage } from './quick-send';

let pending: QuickPending = new Map();
// The wait before the next send: a new change starts it over.
const waits = new Runs(new Scope());
let inFlight: Promise<void> | null = null;
const changes = new Emitter<{ change: [] }>();

function setPending(next: QuickPending): void {
  pending = next;
  changes.emit('change');
}

// The quick fields redraw when what they show changes.
export function onQuickPendingChange(listener: () => void): Unsubscribe {
  return changes.on('change', listener);
}

export function quickPending(): QuickPending {
  return pending;
}

function schedule(ms: number): void {
  waits.start().timeout(() => void fire(), ms);
}

export function quickChange(values: readonly ParamValue[]): void {
  setPending(mergeQuick(pending, values));
  schedule(QUICK_DELAY_MS);
}

// Drops what waits (sample editing began, the device was reset).
export function dropQuickPending(): void {
  waits.stop();
  if (pending.size > 0) setPending(new Map());
}

async function send(): Promise<void> {
  const taken = ui.editBuffer;
  if (taken === null) return;
  const sent = pending;
  const image = quickImage(taken, sent);
  const meta = currentMeta();
  try {
    const held = await writeImage(image, taken);
    setPending(afterQuickSend(pending, sent));
    recordBufferWrite('quick', taken, held, meta, meta);
    await readBack('quick fields');
  } catch (e) {
    setPending(new Map());
    reportFailure(`edit_buffer_write (quick fields) failed: ${errorText(e)}`, failureContext(e));
  }
}

async function fire(): Promise<void> {
  if (ui.sampleEditing) {
    if (pending.size > 0) log('quick fields not sent: the pedal is sample editing');
    setPending(new Map());
    return;
  }
  if (inFlight !== null || ui.editBuffer === null || pending.size === 0) return;
  inFlight = send();
  await inFlight;
  inFlight = null;
  if (pending.size > 0) schedule(QUICK_RETRY_MS);
}

// Sends what waits now (before an undo or redo), and waits for a write already on its way.
export async function flushQuick(): Promise<void> {
  if (inFlight !== null) await inFlight;
  waits.stop();
  await fire();
}
