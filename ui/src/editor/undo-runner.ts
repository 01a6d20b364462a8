// Runs undo and redo requests one at a time, in order. Each takes the newest entry of its stack and applies it to
// the sound as it is now: a value changed on the pedal since is left alone and the entry dropped.

import { errorText } from '../error-text';
import { soundParam } from '../params/param-index';
import { flashHeader, hooks, log, reportFailure } from '../shell';
import { setEditBytes, setNameOverride, ui } from '../state';
import { showFromOutside } from './edits';
import type { Direction } from './history';
import { currentMeta, settleHistoryStep, suspendRecording, takeHistoryStep } from './history-store';
import { writeSound } from './image-write';
import { flushQuick } from './quick-sender';
import { sendParam } from './sender';
import { IDLE_QUEUE, type UndoQueue, requestStep, stepFinished } from './undo-queue';
import { planStep } from './undo-step';

let queue: UndoQueue = IDLE_QUEUE;

function named(id: number): string {
  const def = soundParam(id);
  return def ? `${def.label} (id ${id})` : `id ${id}`;
}

// Why a step cannot run now, or null when it can.
function refusal(): string | null {
  if (ui.editBuffer === null) return 'not synced';
  if (ui.sampleEditing) return 'the pedal is sample editing';
  if (hooks.auditionInProgress.any()) return 'an audition is in progress';
  return null;
}

async function runStep(direction: Direction): Promise<void> {
  const refused = refusal();
  if (refused !== null) {
    log(`${direction} ignored: ${refused}`);
    return;
  }
  await flushQuick();
  const buffer = ui.editBuffer;
  if (buffer === null) return;
  const step = takeHistoryStep(direction);
  if (step === null) {
    log(`nothing to ${direction}`);
    return;
  }
  const action = planStep(step.entry, direction, buffer, currentMeta());
  switch (action.kind) {
    case 'skip': {
      const what = step.entry.kind === 'param' ? named(step.entry.id) : 'the sound';
      log(
        action.reason === 'changed-on-pedal'
          ? `${direction} skipped: ${what} was changed on the pedal since`
          : `${direction} skipped: nothing left to change`,
      );
      settleHistoryStep(step, 'skipped');
      return;
    }
    case 'param': {
      const before = buffer[action.id] ?? 0;
      setEditBytes([[action.id, action.value]]);
      showFromOutside({ id: action.id, value: action.value }, true);
      sendParam({ id: action.id, value: action.value }, before);
      settleHistoryStep(step, 'applied');
      return;
    }
    case 'name':
      setNameOverride(action.name);
      settleHistoryStep(step, 'applied');
      return;
    case 'buffer': {
      const written = await writeSound({
        image: action.image,
        taken: buffer,
        what: direction,
        after: action.meta,
        dropStaging: false,
        record: null,
      });
      settleHistoryStep(step, written ? 'applied' : 'failed');
      if (written) flashHeader();
    }
  }
}

async function drain(first: Direction): Promise<void> {
  let next: Direction | null = first;
  while (next !== null) {
    suspendRecording(true);
    try {
      await runStep(next);
    } catch (e) {
      reportFailure(`${next} failed: ${errorText(e)}`);
    } finally {
      suspendRecording(false);
    }
    const finished = stepFinished(queue);
    queue = finished.queue;
    next = finished.start;
  }
}

export function requestUndo(direction: Direction): void {
  const change = requestStep(queue, direction);
  queue = change.queue;
  if (change.start !== null) void drain(change.start);
}

