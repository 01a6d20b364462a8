// The editor's one undo and redo history. Edits are recorded here while no undo or redo runs; the undo runner
// takes entries off and settles them.

import { Emitter, type Unsubscribe } from '../common/emitter';
import type { Image } from '../preset';
import { ui } from '../state';
import {
  type BufferLabel,
  type BufferMeta,
  type Direction,
  EMPTY_HISTORY,
  type History,
  type StepOutcome,
  type TakenStep,
  clearHistory,
  recordBuffer,
  recordName,
  recordParam,
  settleStep,
  takeStep,
} from './history';

let history: History = EMPTY_HISTORY;
let suspended = false;
const changes = new Emitter<{ change: [] }>();

function changed(next: History): void {
  if (next === history) return;
  history = next;
  changes.emit('change');
}

// The undo and redo buttons follow the stacks.
export function onHistoryChange(listener: () => void): Unsubscribe {
  return changes.on('change', listener);
}

export function canStep(direction: Direction): boolean {
  return (direction === 'undo' ? history.undo : history.redo).length > 0;
}

// While an undo or redo runs, its own changes are not new edits.
export function suspendRecording(on: boolean): void {
  suspended = on;
}

export function currentMeta(): BufferMeta {
  return { libFile: ui.loadedLibraryFile, name: ui.nameOverride };
}

export function recordParamEdit(id: number, before: number, after: number): void {
  if (!suspended) changed(recordParam(history, id, before, after, performance.now()));
}

export function recordNameEdit(before: string | null, after: string | null): void {
  if (!suspended) changed(recordName(history, before, after, performance.now()));
}

export function recordBufferWrite(label: BufferLabel, before: Image, after: Image, metaBefore: BufferMeta, metaAfter: BufferMeta): void {
  if (!suspended) changed(recordBuffer(history, label, before, after, metaBefore, metaAfter, performance.now()));
}

export function clearEditHistory(): void {
  changed(clearHistory(history));
}

export function takeHistoryStep(direction: Direction): TakenStep | null {
  const taken = takeStep(history, direction);
  if (!taken) return null;
  changed(taken.history);
  return taken.step;
}

export function settleHistoryStep(step: TakenStep, outcome: StepOutcome): void {
  changed(settleStep(history, step, outcome));
}
