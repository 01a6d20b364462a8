// The settings fields on screen (the quick fields and the UTIL fields), by id: a drop-down, a check box or a
// slider with its value text. Each shows the value its source gives, marks a staged value, and reports the user's
// changes to its source. The colour strip registers itself here too, under both of its ids.

import type { Scope } from '../common/scope';
import { assignedRange, assignedValueText } from '../params/assign-range';
import {
  type SettingsField,
  COLOR_HIGH_ID,
  COLOR_LOW_ID,
  fieldMax,
  fieldMin,
  fieldOptions,
  rangeText,
} from '../params/settings-fields';
import { t, type StringKey } from '../strings';
import { HIGHLIGHT_MS } from './sound-control';

export interface FieldSource {
  // What the field shows, or null while it is unknown (no edit buffer, no global settings).
  readonly value: (id: number) => number | null;
  readonly staged: (id: number) => boolean;
  readonly change: (id: number, value: number) => void;
}

export interface FieldView {
  readonly field: SettingsField;
  readonly root: HTMLElement;
  readonly refresh: () => void;
}

const views = new Map<number, FieldView>();

export function fieldView(id: number): FieldView | undefined {
  return views.get(id);
}

export function allFieldViews(): FieldView[] {
  return [...new Set(views.values())];
}

export function registerFieldView(view: FieldView): void {
  views.set(view.field.id, view);
  if (view.field.id === COLOR_HIGH_ID) views.set(COLOR_LOW_ID, view);
}

// The MIN and MAX fields that follow a controller field.
export function viewsAssignedTo(ccId: number): FieldView[] {
  return allFieldViews().filter((v) => v.field.assignId === ccId);
}

export function flashField(view: FieldView): void {
  view.root.animate([{ backgroundColor: 'rgba(255, 106, 26, 0.28)' }, { backgroundColor: 'transparent' }], {
    duration: HIGHLIGHT_MS,
    easing: 'ease-out',
  });
}

function fieldRoot(field: SettingsField, extraClass: string): { root: HTMLElement; label: HTMLElement } {
  const root = document.createElement('label');
  root.className = `field ${extraClass}`;
  root.dataset.id = String(field.id);
  root.title = t(field.titleKey as StringKey);
  const label = document.createElement('span');
  label.className = 'field-label';
  label.textContent = field.label;
  root.append(label);
  return { root, label };
}

function mark(root: HTMLElement, source: FieldSource, id: number, known: boolean): void {
  root.classList.toggle('staged', source.staged(id));
  root.classList.toggle('unknown', !known);
}

function selectField(field: SettingsField, source: FieldSource, scope: Scope): FieldView {
  const { root } = fieldRoot(field, 'field-select');
  const select = document.createElement('select');
  root.append(select);
  let optionsFor: string | null = null;
  scope.listen(select, 'change', () => {
    source.change(field.id, Number(select.value));
  });
  const refresh = (): void => {
    const value = source.value(field.id);
    // Without a value from the pedal the list stays empty: nothing to show, and the start builds no options.
    const options = value === null ? [] : fieldOptions(field, value);
    // Rebuilt only when the list itself changes (a value outside it adds one option).
    const key = options.map((o) => o.value).join(',');
    if (key !== optionsFor) {
      select.replaceChildren(
        ...options.map((o) => {
          const option = document.createElement('option');
          option.value = String(o.value);
          option.textContent = o.text;
          return option;
        }),
      );
      optionsFor = key;
    }
    select.disabled = value === null;
    if (value !== null && select.value !== String(value)) select.value = String(value);
    mark(root, source, field.id, value !== null);
  };
  return { field, root, refresh };
}

function boolField(field: SettingsField, source: FieldSource, scope: Scope): FieldView {
  const { root } = fieldRoot(field, 'field-bool');
  const box = document.createElement('input');
  box.type = 'checkbox';
  box.className = 'toggle';
  root.append(box);
  scope.listen(box, 'change', () => {
    source.change(field.id, box.checked ? 1 : 0);
  });
  const refresh = (): void => {
    const value = source.value(field.id);
    box.disabled = value === null;
    box.checked = value !== null && value !== 0;
    mark(root, source, field.id, value !== null);
  };
  return { field, root, refresh };
}

function rangeField(field: SettingsField, source: FieldSource, scope: Scope): FieldView {
  const { root } = fieldRoot(field, 'field-range');
  const row = document.createElement('span');
  row.className = 'range-row';
  const slider = document.createElement('input');
  slider.type = 'range';
  slider.step = '1';
  const text = document.createElement('output');
  text.className = 'range-value';
  row.append(slider, text);
  root.append(row);
  // A MIN or MAX field takes its range and texts from the parameter its controller field assigns.
  const assigned = () => {
    if (field.assignId === undefined) return null;
    const code = source.value(field.assignId);
    return assignedRange(code ?? 0);
  };
  scope.listen(slider, 'input', () => {
    const value = Number(slider.value);
    const range = assigned();
    text.textContent = range ? assignedValueText(range, value) : rangeText(field, value);
    source.change(field.id, value);
  });
  const refresh = (): void => {
    const value = source.value(field.id);
    const range = assigned();
    const min = range ? 0 : fieldMin(field);
    const max = range ? range.max : fieldMax(field);
    slider.min = String(min);
    slider.max = String(max);
    const enabled = value !== null && (range === null || range.enabled);
    slider.disabled = !enabled;
    root.classList.toggle('off', range !== null && !range.enabled);
    if (value !== null) {
      if (slider.value !== String(value)) slider.value = String(value);
      text.textContent = range ? assignedValueText(range, value) : rangeText(field, value);
    } else text.textContent = '';
    mark(root, source, field.id, value !== null);
  };
  return { field, root, refresh };
}

export function buildFieldView(field: SettingsField, source: FieldSource, scope: Scope): FieldView {
  const view =
    field.kind === 'bool' ? boolField(field, source, scope) : field.kind === 'range' ? rangeField(field, source, scope) : selectField(field, source, scope);
  registerFieldView(view);
  return view;
}
