// What the STORAGE and FIRMWARE bands are made of: lists read again on Refresh, their rows, and the buttons
// that act on the selection.
//
// A row has a name, a detail line (red for an error, with its tooltip), a warning line, and for WAV files the
// picture and play button of their conversion; texts from files and from the core go in as text. Each listing
// is a run that the next one ends, so refreshes that overlap never mix their rows: only the newest one fills
// the list.

import { Runs, type Scope } from '../common/scope';
import { ArmedPress } from '../common/two-press';
import { errorText } from '../error-text';
import { invoke } from '../ipc';
import { log } from '../shell';
import { stopWithin } from './wave-cell';

export interface RowText {
  readonly text: string;
  readonly error: boolean;
  readonly title?: string;
}

export interface RowParts {
  // "TABLE3 (83)" before the name, for slot rows.
  readonly label?: string;
  readonly name: string;
  readonly detail?: RowText | null;
  readonly warning?: string | null;
}

function span(className: string, text: string): HTMLSpanElement {
  const el = document.createElement('span');
  el.className = className;
  el.textContent = text;
  return el;
}

function listRow(scope: Scope, parts: RowParts, onSelect: (() => void) | null): HTMLLIElement {
  const row = document.createElement('li');
  row.className = 'sto-row';
  const main = document.createElement('div');
  main.className = 'row-main';
  const head = document.createElement('div');
  head.className = 'row-head';
  if (parts.label !== undefined) head.append(span('row-label', parts.label));
  head.append(span('row-name', parts.name));
  head.title = parts.name;
  main.append(head);
  if (parts.detail) {
    const detail = span(parts.detail.error ? 'row-detail error' : 'row-detail', parts.detail.text);
    detail.title = parts.detail.title ?? parts.detail.text;
    main.append(detail);
  }
  if (parts.warning) main.append(span('row-warn', parts.warning));
  row.append(main);
  if (onSelect) {
    row.tabIndex = 0;
    row.setAttribute('role', 'option');
    row.setAttribute('aria-selected', 'false');
    scope.listen(row, 'click', (ev) => {
      // The row's own buttons act on their own.
      if (ev.target instanceof Element && ev.target.closest('button')) return;
      onSelect();
    });
    scope.listen(row, 'keydown', (ev) => {
      if (ev.target !== row || (ev.key !== 'Enter' && ev.key !== ' ')) return;
      ev.preventDefault();
      onSelect();
    });
  }
  return row;
}

// One list of a band. `select` hears the row the user chose; it is null for lists without a choice.
export class BandList<T> {
  private readonly listings: Runs;
  private readonly rows = new Map<T, HTMLLIElement>();
  private previewRuns: Runs | null = null;
  private chosen: T | null = null;

  constructor(
    scope: Scope,
    private readonly el: HTMLOListElement,
    private readonly select: ((item: T) => void) | null,
  ) {
    this.listings = new Runs(scope);
  }

  get selected(): T | null {
    return this.chosen;
  }

  // A new listing: the rows and the selection go, a sound of one of them stops. The run's scope tells whether
  // it is still the newest when its answer comes.
  start(): Scope {
    const run = this.listings.start();
    this.previewRuns = new Runs(run);
    stopWithin(this.el);
    this.el.replaceChildren();
    this.rows.clear();
    this.chosen = null;
    return run;
  }

  // The conversion previews of the current listing; dropPreviews ends them.
  previews(): Scope | null {
    return this.previewRuns?.start() ?? null;
  }

  add(run: Scope, item: T, parts: RowParts): HTMLLIElement {
    const select = this.select;
    const row = listRow(
      run,
      parts,
      select &&
        (() => {
          this.chosen = item;
          select(item);
        }),
    );
    this.rows.set(item, row);
    this.el.append(row);
    return row;
  }

  rowOf(item: T): HTMLLIElement | undefined {
    return this.rows.get(item);
  }

  // The one row of an empty list, or of a list that could not be read.
  note(text: string): void {
    const row = document.createElement('li');
    row.className = 'sto-row sto-empty';
    row.textContent = text;
    this.el.append(row);
  }

  // The storage state was left: no selection, no previews still to come, no sound playing.
  clear(): void {
    this.chosen = null;
    this.previewRuns?.stop();
    stopWithin(this.el);
  }

  mark(): void {
    const selected = this.chosen === null ? null : (this.rows.get(this.chosen) ?? null);
    for (const row of this.el.children) {
      if (row.getAttribute('role') === 'option') row.setAttribute('aria-selected', String(row === selected));
    }
  }
}

// A destructive button: it acts on the second press (the page draws its confirm text from the press's state).
export function armedButton(scope: Scope, button: HTMLButtonElement, changed: () => void, act: () => Promise<void>): ArmedPress {
  const armed = new ArmedPress(changed);
  scope.listen(button, 'click', () => {
    if (armed.press()) void act();
  });
  return armed;
}

// "Open folder": a failure only goes to the log, as the folder opens in another program.
export function revealButton(scope: Scope, button: HTMLButtonElement, command: string, args?: Record<string, unknown>): void {
  scope.listen(button, 'click', () => {
    invoke(command, args).catch((e: unknown) => {
      log(`${command} failed: ${errorText(e)}`);
    });
  });
}
