// The UTIL band: the TUNING, MIDI and GLOBAL cards, the ASSIGNMENTS card with its group tabs, the overlay with a
// group's assignments and their Learn buttons, and Apply, Discard and the staged note.

import type { Scope } from '../common/scope';
import { byId } from '../dom';
import { ASSIGNMENTS_TITLE, ASSIGNMENT_GROUPS, type AssignmentGroup, UTIL_CARDS } from '../params/settings-fields';
import { hooks } from '../shell';
import { ui } from '../state';
import { t } from '../strings';
import { type FieldSource, buildFieldView } from './field-views';
import { armLearn, disarmLearn, learnArmedFor, showLearnStatus, wireLearnStatus } from './learn';
import { applyStaging, discardStaging, isApplying, stageField, staged } from './staging';
import { shownValue } from './util-staging';

const source: FieldSource = {
  value: (id) => shownValue(id, staged(), ui.globalSettings, ui.editBuffer),
  staged: (id) => staged().has(id),
  change: stageField,
};

function el<K extends keyof HTMLElementTagNameMap>(tag: K, className: string, text?: string): HTMLElementTagNameMap[K] {
  const node = document.createElement(tag);
  node.className = className;
  if (text !== undefined) node.textContent = text;
  return node;
}

function settingsCard(title: string): { card: HTMLElement; body: HTMLElement } {
  const card = el('section', 'card settings-card');
  card.dataset.card = title;
  card.append(el('h4', 'card-title', title));
  const body = el('div', 'settings-fields');
  card.append(body);
  return { card, body };
}

// The open group of the overlay, or null while it is closed.
let openGroup: number | null = null;
const tabs: HTMLButtonElement[] = [];
const panes: HTMLElement[] = [];
const learnButtons = new Map<number, HTMLButtonElement>();

function showOverlay(group: number | null): void {
  disarmLearn();
  openGroup = group;
  const overlay = byId('assign-overlay', HTMLDivElement);
  overlay.hidden = group === null;
  tabs.forEach((tab, i) => {
    tab.classList.toggle('active', i === group);
    tab.setAttribute('aria-expanded', String(i === group));
  });
  panes.forEach((pane, i) => {
    pane.hidden = i !== group;
  });
  const title = byId('assign-title', HTMLHeadingElement);
  title.textContent = group === null ? '' : (ASSIGNMENT_GROUPS[group]?.tab ?? '');
  showLearnStatus(null);
  if (group !== null) panes[group]?.querySelector<HTMLElement>('select')?.focus({ preventScroll: true });
}

export function isOverlayOpen(): boolean {
  return openGroup !== null;
}

function toggleLearn(ccId: number): void {
  if (learnArmedFor() === ccId) disarmLearn();
  else armLearn(ccId);
}

export function refreshLearnButtons(): void {
  const armed = learnArmedFor();
  for (const [ccId, button] of learnButtons) {
    const on = armed === ccId;
    button.classList.toggle('armed', on);
    button.setAttribute('aria-pressed', String(on));
  }
}

function groupPane(group: AssignmentGroup, scope: Scope): HTMLElement {
  const pane = el('div', 'assign-pane');
  pane.hidden = true;
  for (const a of group.assignments) {
    const row = el('div', 'assign-row');
    row.append(el('span', 'assign-label', a.label));
    row.append(buildFieldView(a.cc, source, scope).root);
    const learn = el('button', 'learn-button', 'Learn');
    learn.type = 'button';
    learn.title = t('learn.btn.title');
    learn.setAttribute('aria-pressed', 'false');
    scope.listen(learn, 'click', () => {
      toggleLearn(a.cc.id);
    });
    learnButtons.set(a.cc.id, learn);
    row.append(learn, buildFieldView(a.min, source, scope).root, buildFieldView(a.max, source, scope).root);
    pane.append(row);
  }
  return pane;
}

function buildOverlay(scope: Scope): void {
  const overlay = byId('assign-overlay', HTMLDivElement);
  const head = el('div', 'assign-head');
  const title = el('h4', 'assign-title');
  title.id = 'assign-title';
  const status = el('span', 'learn-status');
  status.id = 'assign-learn-status';
  status.setAttribute('role', 'status');
  const ok = el('button', 'primary', 'OK');
  ok.type = 'button';
  ok.title = t('learn.close.title');
  scope.listen(ok, 'click', () => {
    showOverlay(null);
  });
  head.append(title, status, ok);
  overlay.append(head);
  for (const group of ASSIGNMENT_GROUPS) {
    const pane = groupPane(group, scope);
    panes.push(pane);
    overlay.append(pane);
  }
  wireLearnStatus(status);
}

function assignmentsCard(scope: Scope): HTMLElement {
  const { card, body } = settingsCard(ASSIGNMENTS_TITLE);
  body.classList.add('assign-tabs');
  ASSIGNMENT_GROUPS.forEach((group, i) => {
    const tab = el('button', 'assign-tab', group.tab);
    tab.type = 'button';
    tab.setAttribute('aria-expanded', 'false');
    tab.setAttribute('aria-controls', 'assign-overlay');
    scope.listen(tab, 'click', () => {
      showOverlay(openGroup === i ? null : i);
    });
    tabs.push(tab);
    body.append(tab);
  });
  return card;
}

export function buildSettings(scope: Scope): void {
  const row = byId('settings-row', HTMLDivElement);
  for (const util of UTIL_CARDS) {
    const { card, body } = settingsCard(util.title);
    if (util.elementId) card.id = util.elementId;
    for (const field of util.fields) body.append(buildFieldView(field, source, scope).root);
    row.append(card);
  }
  row.append(assignmentsCard(scope));
  buildOverlay(scope);
  scope.listen(byId('settings-apply', HTMLButtonElement), 'click', () => void applyStaging());
  scope.listen(byId('settings-discard', HTMLButtonElement), 'click', discardStaging);
  // Escape first ends a waiting Learn, then closes the overlay.
  scope.add(
    hooks.escapeKey.add(() => {
      if (openGroup === null) return;
      if (learnArmedFor() !== null) disarmLearn();
      else showOverlay(null);
    }),
  );
  scope.add(hooks.undoBlocked.add(isOverlayOpen));
}

// The staged note, Apply and Discard, and the GLOBAL card that shows only while the pedal has global settings.
export function refreshSettingsChrome(): void {
  const n = staged().size;
  const note = byId('settings-staged-note', HTMLSpanElement);
  const text = n > 0 ? t('edit.staged', { n }) : '';
  if (note.textContent !== text) note.textContent = text;
  byId('settings-apply', HTMLButtonElement).disabled = n === 0 || ui.editBuffer === null || isApplying();
  byId('settings-discard', HTMLButtonElement).disabled = n === 0 || isApplying();
  byId('global-card', HTMLElement).hidden = ui.globalSettings === null;
}
