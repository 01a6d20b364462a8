// Learn: armed for one controller field, it takes the next parameter change (on screen or on the pedal) and
// assigns that parameter there, as if the user had chosen it (so it is staged). A parameter that no controller
// number reaches is refused with a warning, and Learn stays armed.

import { Emitter, type Unsubscribe } from '../common/emitter';
import { t } from '../strings';
import { learnOutcome } from './learn-outcome';
import { stageField } from './staging';

let armedFor: number | null = null;
let status: HTMLElement | null = null;
const changes = new Emitter<{ change: [] }>();

function changed(): void {
  changes.emit('change');
}

export function onLearnChange(listener: () => void): Unsubscribe {
  return changes.on('change', listener);
}

export function wireLearnStatus(element: HTMLElement): void {
  status = element;
}

export function showLearnStatus(text: string | null, warn = false): void {
  if (!status) return;
  status.textContent = text ?? '';
  status.classList.toggle('warn', warn);
}

export function learnArmedFor(): number | null {
  return armedFor;
}

export function armLearn(ccId: number): void {
  armedFor = ccId;
  showLearnStatus(t('learn.armed'));
  changed();
}

export function disarmLearn(): void {
  if (armedFor === null) return;
  armedFor = null;
  showLearnStatus(null);
  changed();
}

// Offers a changed parameter to a waiting Learn; true when it was taken.
export function offerLearn(id: number): boolean {
  const ccId = armedFor;
  if (ccId === null) return false;
  const outcome = learnOutcome(id);
  if (outcome.kind === 'no-cc') {
    showLearnStatus(t('learn.no_cc', { label: outcome.label }), true);
    return false;
  }
  armedFor = null;
  stageField(ccId, outcome.code);
  showLearnStatus(t('learn.done', { label: outcome.label }));
  changed();
  return true;
}
