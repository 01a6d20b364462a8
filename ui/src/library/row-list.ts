// A list of rows to choose from (device slots, library entries, the picker's and the restore dialog's rows): a
// click selects, a double-click or Enter acts, the arrow keys move the selection over the rows the search left
// visible. Rows that cannot be chosen are shown but skipped.

import type { Scope } from '../common/scope';

export interface Row {
  readonly key: string;
  readonly el: HTMLElement;
  readonly selectable: boolean;
}

export interface RowListHandlers {
  // The selection changed by the user (not by select() or a rebuild).
  readonly onSelect: (key: string | null) => void;
  readonly onActivate?: (key: string) => void;
}

export class RowList {
  private rows = new Map<string, Row>();
  private chosen: string | null = null;
  private query = '';

  constructor(
    scope: Scope,
    private readonly el: HTMLElement,
    private readonly handlers: RowListHandlers,
  ) {
    el.setAttribute('role', 'listbox');
    if (!el.hasAttribute('tabindex')) el.tabIndex = 0;
    scope.listen(el, 'click', (ev) => {
      const key = this.keyAt(ev.target);
      if (key !== null) this.choose(key);
    });
    scope.listen(el, 'dblclick', (ev) => {
      const key = this.keyAt(ev.target);
      if (key !== null && this.rows.get(key)?.selectable && this.handlers.onActivate) this.handlers.onActivate(key);
    });
    scope.listen(el, 'keydown', (ev) => {
      this.key(ev);
    });
  }

  get selected(): string | null {
    return this.chosen;
  }

  get size(): number {
    return this.rows.size;
  }

  has(key: string): boolean {
    return this.rows.has(key);
  }

  // Replaces every row; the selection goes.
  setRows(rows: readonly Row[]): void {
    this.rows = new Map();
    this.chosen = null;
    this.el.replaceChildren();
    for (const row of rows) this.append(row);
  }

  append(row: Row): void {
    this.rows.set(row.key, row);
    this.decorate(row);
    this.el.append(row.el);
  }

  // A row drawn anew (a slot read again); it keeps its place and, when still selectable, its selection.
  replace(row: Row): void {
    const old = this.rows.get(row.key);
    if (!old) return;
    this.rows.set(row.key, row);
    this.decorate(row);
    old.el.replaceWith(row.el);
    if (this.chosen === row.key && !row.selectable) this.select(null);
  }

  select(key: string | null): void {
    const next = key !== null && this.rows.get(key)?.selectable ? key : null;
    if (next === this.chosen) return;
    if (this.chosen !== null) this.mark(this.chosen, false);
    this.chosen = next;
    if (next !== null) this.mark(next, true);
  }

  filter(query: string): void {
    this.query = query;
    for (const row of this.rows.values()) row.el.hidden = !this.visible(row);
  }

  private visible(row: Row): boolean {
    return matchesSearch(row.el.textContent, this.query);
  }

  private decorate(row: Row): void {
    row.el.dataset.key = row.key;
    row.el.classList.add('row');
    row.el.classList.toggle('unselectable', !row.selectable);
    row.el.setAttribute('role', 'option');
    row.el.setAttribute('aria-selected', String(this.chosen === row.key));
    if (!row.selectable) row.el.setAttribute('aria-disabled', 'true');
    row.el.hidden = !this.visible(row);
  }

  private mark(key: string, on: boolean): void {
    const el = this.rows.get(key)?.el;
    if (!el) return;
    el.classList.toggle('selected', on);
    el.setAttribute('aria-selected', String(on));
    if (on) el.scrollIntoView({ block: 'nearest' });
  }

  private choose(key: string): void {
    if (!this.rows.get(key)?.selectable || key === this.chosen) return;
    this.select(key);
    this.handlers.onSelect(key);
  }

  private keyAt(target: EventTarget | null): string | null {
    if (!(target instanceof Element)) return null;
    const row = target.closest<HTMLElement>('[data-key]');
    return row && this.el.contains(row) ? (row.dataset.key ?? null) : null;
  }

  private key(ev: KeyboardEvent): void {
    if (ev.key === 'Enter') {
      if (this.chosen !== null && this.handlers.onActivate) this.handlers.onActivate(this.chosen);
      return;
    }
    const step = ev.key === 'ArrowDown' ? 1 : ev.key === 'ArrowUp' ? -1 : 0;
    if (step === 0) return;
    ev.preventDefault();
    const candidates = [...this.rows.values()].filter((r) => r.selectable && !r.el.hidden).map((r) => r.key);
    if (candidates.length === 0) return;
    const at = this.chosen === null ? -1 : candidates.indexOf(this.chosen);
    const next = candidates[at === -1 ? (step > 0 ? 0 : candidates.length - 1) : Math.min(Math.max(at + step, 0), candidates.length - 1)];
    if (next !== undefined) this.choose(next);
  }
}

export function matchesSearch(rowText: string, query: string): boolean {
  const q = query.trim().toUpperCase();
  return q === '' || rowText.toUpperCase().includes(q);
}
