// The dialog `diff-modal`: two sounds side by side in its head (name, chip, where each comes from, "Hear" and
// "Take this"), then one row per difference under the editor's card titles. One dialog at a time; each opening
// owns a Scope that the close disposes.

import { chip, element } from '../common/elements';
import { Scope } from '../common/scope';
import { setText, shownText } from '../common/text';
import { byId } from '../dom';
import { hearImage, saveIntoSlot } from '../editor';
import { errorText } from '../error-text';
import { invoke } from '../ipc';
import { decodeName, listName, presetColor } from '../preset';
import { frame, holdBackground, hooks, isConfirmOpen, log, openConfirm, reportFailure } from '../shell';
import { ui } from '../state';
import { t } from '../strings';
import { type DiffSide, type SideStore, takeConfirm, takeInto } from './diff-side';
import { noDifferences, type SideValue, type SoundDiff, soundDiff } from './sound-diff';

const el = {
  modal: () => byId('diff-modal', HTMLDivElement),
  head: () => byId('diff-head', HTMLDivElement),
  list: () => byId('diff-list', HTMLDivElement),
  close: () => byId('diff-close', HTMLButtonElement),
};

let open: Scope | null = null;
let returnFocus: HTMLElement | null = null;

export const isDiffOpen = (): boolean => open !== null;

export function closeDiff(): void {
  if (open === null) return;
  open.dispose();
  open = null;
  el.modal().hidden = true;
  returnFocus?.focus();
  returnFocus = null;
}

export function openDiff(a: DiffSide, b: DiffSide): void {
  closeDiff();
  returnFocus = document.activeElement instanceof HTMLElement ? document.activeElement : null;
  const scope = frame.child();
  open = scope;
  scope.add(holdBackground());
  scope.add(hooks.undoBlocked.add(() => true));
  // Capturing, so that an Escape meant for the confirmation on top closes only that.
  scope.listen(
    document,
    'keydown',
    (ev) => {
      if (ev.key === 'Escape' && !isConfirmOpen()) closeDiff();
    },
    { capture: true },
  );
  scope.listen(el.close(), 'click', closeDiff);
  scope.listen(el.modal(), 'click', (ev) => {
    if (ev.target === ev.currentTarget) closeDiff();
  });
  const diff = soundDiff(a.image, b.image);
  drawHead(scope, a, b, diff);
  drawRows(diff);
  setText(byId('diff-status', HTMLParagraphElement), '');
  el.modal().hidden = false;
  el.close().focus();
}

interface HeadMarks {
  readonly name: boolean;
  readonly color: boolean;
  // Nothing to take when the two are the same sound.
  readonly same: boolean;
}

function sideHead(scope: Scope, side: DiffSide, other: DiffSide, differs: HeadMarks): HTMLElement {
  const head = element('div', 'diff-side');
  const name = element('span', 'diff-name', listName(decodeName(side.image)));
  name.classList.toggle('differs', differs.name);
  const swatch = chip(presetColor(side.image));
  swatch.classList.toggle('differs', differs.color);
  const title = element('div', 'diff-side-title');
  title.append(swatch, name);
  const source = element('div', 'diff-source', shownText(side.source));
  const actions = element('div', 'diff-actions');
  const hear = element('button', 'diff-hear', t('diff.hear'));
  hear.type = 'button';
  hear.title = t('diff.hear.title');
  hear.disabled = ui.editBuffer === null || ui.sampleEditing;
  scope.listen(hear, 'click', () => void hearSide(side));
  actions.append(hear);
  const into = differs.same ? null : takeInto(side, other);
  if (into !== null) {
    const take = element('button', 'diff-take', t('diff.take'));
    take.type = 'button';
    take.title = shownText(takeConfirm(into));
    scope.listen(take, 'click', () => {
      openConfirm(shownText(takeConfirm(into)), t('diff.take.ok'), () => {
        closeDiff();
        return takeThis(side, into);
      });
    });
    actions.append(take);
  }
  head.append(title, source, actions);
  return head;
}

function drawHead(scope: Scope, a: DiffSide, b: DiffSide, diff: SoundDiff): void {
  const differs = { name: diff.name !== null, color: diff.color !== null, same: noDifferences(diff) };
  el.head().replaceChildren(sideHead(scope, a, b, differs), sideHead(scope, b, a, differs));
}

function valueCell(value: SideValue): HTMLElement {
  const cell = element('span', 'diff-value');
  cell.append(element('span', 'diff-text', value.text));
  if (value.extras.length > 0) cell.append(element('span', 'diff-extras', ` ${value.extras.join(' · ')}`));
  if (value.hidden) {
    cell.classList.add('hidden-param');
    cell.title = t('diff.hidden');
  }
  return cell;
}

function drawRows(diff: SoundDiff): void {
  const list = el.list();
  if (noDifferences(diff)) {
    list.replaceChildren(element('p', 'diff-none', t('diff.none')));
    return;
  }
  const nodes: HTMLElement[] = [];
  for (const card of diff.cards) {
    nodes.push(element('h3', 'diff-card', shownText(card.title)));
    for (const change of card.changes) {
      const row = element('div', 'diff-row');
      row.dataset.id = String(change.id);
      row.append(element('span', 'diff-label', change.label), valueCell(change.a), valueCell(change.b));
      nodes.push(row);
    }
  }
  if (diff.otherData !== null) nodes.push(element('p', 'diff-other', shownText(diff.otherData)));
  list.replaceChildren(...nodes);
}

// Plays the side on the pedal as an unsaved sound: one undo step, so the player can go back and forth.
async function hearSide(side: DiffSide): Promise<void> {
  if (await hearImage(side.image, side.hearFile)) {
    log(`COMPARE hear ${shownText(side.source)}`);
    setText(byId('diff-status', HTMLParagraphElement), t('diff.hearing', { source: shownText(side.source) }));
  }
}

// The sound being edited goes through the header's own Overwrite, so the unsaved mark follows; any other image
// is written as it stands. The core records the restore point of what is replaced.
async function takeThis(side: DiffSide, into: SideStore): Promise<void> {
  if (side.live) {
    if (into.kind === 'slot') await saveIntoSlot(into.slot);
    else hooks.overwriteLibraryFile.run(into.file);
    return;
  }
  if (into.kind === 'slot') {
    try {
      await invoke('preset_write', { slot: into.slot, vps: side.image });
      log(`COMPARE take ${shownText(side.source)} into slot ${into.slot}`);
    } catch (e) {
      reportFailure(`preset_write failed: ${errorText(e)}`);
    }
    hooks.slotWritten.run(into.slot, null);
    return;
  }
  try {
    await invoke('library_overwrite', { fileName: into.file, vps: side.image });
    log(`COMPARE take ${shownText(side.source)} into ${into.file}`);
  } catch (e) {
    reportFailure(`library_overwrite failed: ${errorText(e)}`);
  }
  hooks.libraryChanged.run();
}
