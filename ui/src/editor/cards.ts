// Builds the sound cards of the flow and modulation rows and the modulation matrix from the parameter map, with
// their picture canvases (blank here: the mirror draws them by id) and the captions above the previews.

import type { Scope } from '../common/scope';
import { MATRIX_CAPTION, MATRIX_CELLS, MATRIX_COLUMNS, MATRIX_ROWS } from '../params/mod-matrix';
import { type Card, DEFAULT_CANVAS_SCALE, FLOW_CARDS, MOD_CARDS } from '../params/sound-cards';
import { cardRows } from './card-layout';
import { createControl } from './controls';

// The captions above the oscillator previews and the filter curve, by the parameter whose value text they show.
const captions = new Map<number, HTMLElement>();

export function caption(id: number): HTMLElement | undefined {
  return captions.get(id);
}

export function captionIds(): IterableIterator<number> {
  return captions.keys();
}

function el<K extends keyof HTMLElementTagNameMap>(tag: K, className: string, text?: string): HTMLElementTagNameMap[K] {
  const node = document.createElement(tag);
  node.className = className;
  if (text !== undefined) node.textContent = text;
  return node;
}

// `scale`: the size it shows at, in CSS pixels per canvas pixel; null lets the style sheet size it.
function pictureCanvas(id: string, w: number, h: number, scale: number | null): HTMLCanvasElement {
  const canvas = document.createElement('canvas');
  canvas.id = id;
  canvas.width = w;
  canvas.height = h;
  if (scale !== null) canvas.style.width = `${w * scale}px`;
  canvas.style.aspectRatio = `${w} / ${h}`;
  return canvas;
}

function cardPicture(card: Card): HTMLElement | null {
  const picture = card.canvas;
  if (!picture) return null;
  const vector = picture.id.startsWith('osc-wave');
  const scale = card.canvasScale ?? DEFAULT_CANVAS_SCALE;
  const figure = el('figure', `card-picture${vector ? ' vector' : ''}`);
  if (picture.captionId !== undefined) {
    const cap = el('figcaption', 'picture-caption');
    cap.id = `${picture.id}-caption`;
    captions.set(picture.captionId, cap);
    figure.append(cap);
  }
  const canvas = pictureCanvas(picture.id, picture.w, picture.h, vector ? null : scale);
  canvas.className = vector ? 'vector-canvas' : 'pixel-canvas';
  figure.append(canvas);
  return figure;
}

// The cards' titles and the matrix caption, by the card's title: where the explorer puts its lock icons.
const titles = new Map<string, HTMLElement>();

export function cardTitle(card: string): HTMLElement | undefined {
  return titles.get(card);
}

function buildCard(card: Card, scope: Scope): HTMLElement {
  const section = el('section', 'card');
  section.dataset.card = card.title;
  const title = el('h4', 'card-title', card.title);
  titles.set(card.title, title);
  section.append(title);
  const controls = el('div', 'card-controls');
  for (const row of cardRows(card)) {
    const line = el('div', 'control-row');
    for (const def of row) line.append(createControl(def, false, scope).cell);
    controls.append(line);
  }
  const picture = cardPicture(card);
  if (picture && card.sideCanvas) {
    const body = el('div', 'card-body side');
    body.append(controls, picture);
    section.append(body);
  } else {
    if (picture) section.append(picture);
    section.append(controls);
  }
  return section;
}

export function buildFlowRow(row: HTMLElement, scope: Scope): void {
  for (const card of FLOW_CARDS) {
    if (card.breakBefore) row.append(el('div', 'row-break'));
    row.append(buildCard(card, scope));
  }
}

export function buildModRow(row: HTMLElement, scope: Scope): void {
  for (const card of MOD_CARDS) row.append(buildCard(card, scope));
}

// The matrix columns, for dimming the inactive ones.
const columnCells: HTMLElement[][] = MATRIX_COLUMNS.map(() => []);

export function matrixColumnCells(n: number): readonly HTMLElement[] {
  return columnCells[n] ?? [];
}

export function buildMatrix(wrap: HTMLElement, scope: Scope): void {
  const table = el('table', 'matrix');
  table.id = 'mod-matrix';
  const matrixCaption = el('caption', 'matrix-caption', MATRIX_CAPTION);
  titles.set(MATRIX_CAPTION, matrixCaption);
  table.append(matrixCaption);
  const head = el('tr', 'matrix-head');
  head.append(el('th', 'matrix-corner'));
  const pictures = el('tr', 'matrix-pictures');
  pictures.append(el('th', 'matrix-corner'));
  MATRIX_COLUMNS.forEach((col, n) => {
    const title = el('th', 'matrix-title', col.title);
    title.scope = 'col';
    head.append(title);
    const cell = el('td', 'matrix-picture');
    cell.append(pictureCanvas(col.canvas.id, col.canvas.w, col.canvas.h, 1));
    cell.firstElementChild?.classList.add('pixel-canvas');
    pictures.append(cell);
    columnCells[n]?.push(title, cell);
  });
  const thead = el('thead', '');
  thead.append(head, pictures);
  const tbody = el('tbody', '');
  MATRIX_ROWS.forEach((source, r) => {
    const tr = el('tr', 'matrix-row');
    const name = el('th', 'matrix-source', source.card);
    name.scope = 'row';
    name.style.setProperty('--acc', `var(--enc-${r})`);
    tr.append(name);
    (MATRIX_CELLS[r] ?? []).forEach((def, n) => {
      const td = el('td', 'matrix-cell');
      td.append(createControl(def, true, scope).cell);
      tr.append(td);
      columnCells[n]?.push(td);
    });
    tbody.append(tr);
  });
  table.append(thead, tbody);
  wrap.append(table);
}
