// The rows of the storage and firmware lists: a name, a detail line (red for an error, with its tooltip), a
// warning line, and for WAV files the picture and play button of their conversion. Texts from files and from the
// core go in as text.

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

export function listRow(parts: RowParts, onSelect: (() => void) | null): HTMLLIElement {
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
    row.addEventListener('click', (ev) => {
      // The row's own buttons act on their own.
      if (ev.target instanceof Element && ev.target.closest('button')) return;
      onSelect();
    });
    row.addEventListener('keydown', (ev) => {
      if (ev.target !== row || (ev.key !== 'Enter' && ev.key !== ' ')) return;
      ev.preventDefault();
      onSelect();
    });
  }
  return row;
}

// The one row of an empty list, or of a list that could not be read.
export function noteRow(text: string): HTMLLIElement {
  const row = document.createElement('li');
  row.className = 'sto-row sto-empty';
  row.textContent = text;
  return row;
}

export function markSelected(list: HTMLOListElement, selected: HTMLLIElement | null): void {
  for (const row of list.children) {
    if (row.getAttribute('role') === 'option') row.setAttribute('aria-selected', String(row === selected));
  }
}
