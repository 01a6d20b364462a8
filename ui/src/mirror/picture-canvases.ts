// Where the live pictures sit. The editor's cards hold them under the ids of the parameter map; a picture the
// page does not hold when the mirror starts gets a canvas of its own in the EDIT page's monitor area, so every
// picture is drawn whether or not its card exists. A card built later takes its canvas with mountPicture.

import { MATRIX_COLUMNS } from '../params/mod-matrix';
import { paramLabel } from '../params/param-index';
import { FLOW_CARDS, MOD_CARDS } from '../params/sound-cards';

const AREA_ID = 'monitor-area';
// Frame-buffer pictures in the monitor area are shown at a whole multiple, so every OLED pixel stays square.
const PIXEL_SCALE = 2;
const PLAY_ICON_ID = 'play-mode-icon';
const PLAY_MODE = 7;

// The title a picture has on its card or matrix column (the PLAY icon: its control's label).
function pictureTitle(id: string): string {
  if (id === PLAY_ICON_ID) return paramLabel(PLAY_MODE);
  const card = [...FLOW_CARDS, ...MOD_CARDS].find((c) => c.canvas?.id === id);
  const column = MATRIX_COLUMNS.find((c) => c.canvas.id === id);
  return card?.title ?? column?.title ?? '';
}

function monitorArea(): HTMLElement {
  const found = document.getElementById(AREA_ID);
  if (found) return found;
  const area = document.createElement('section');
  area.id = AREA_ID;
  area.className = 'monitor-area';
  document.getElementById('editor')?.append(area);
  return area;
}

// A titled figure of the monitor area, for one picture.
export function monitorFigure(title: string, wide = false): HTMLElement {
  const figure = document.createElement('figure');
  figure.className = wide ? 'monitor-figure wide' : 'monitor-figure';
  const caption = document.createElement('figcaption');
  caption.className = 'monitor-title';
  caption.textContent = title;
  figure.append(caption);
  monitorArea().append(figure);
  return figure;
}

// The canvas the page has under this id, or a new one in the monitor area. `vector`: drawn at its own size
// with smoothing (the oscillator previews), not as OLED pixels.
export function pictureCanvas(id: string, w: number, h: number, vector = false): HTMLCanvasElement {
  const found = document.getElementById(id);
  if (found instanceof HTMLCanvasElement) return found;
  const canvas = document.createElement('canvas');
  canvas.id = id;
  canvas.width = w;
  canvas.height = h;
  const scale = vector ? 1 : PIXEL_SCALE;
  canvas.style.width = `${w * scale}px`;
  canvas.style.height = `${h * scale}px`;
  monitorFigure(pictureTitle(id), w * scale > 300).append(canvas);
  return canvas;
}

// For the editor: moves the live picture `id` (a canvas id of the parameter map, "scope-canvas" or
// "play-mode-icon") into `host`, a card built after the mirror started. The picture keeps its canvas and keeps
// drawing; the editor must not make a second element with that id. False when the mirror has no such picture.
export function mountPicture(id: string, host: HTMLElement): boolean {
  const canvas = document.getElementById(id);
  if (!(canvas instanceof HTMLCanvasElement)) return false;
  const figure = canvas.closest('.monitor-figure');
  host.append(canvas);
  canvas.style.width = '';
  canvas.style.height = '';
  // The monitor area keeps only what no card holds.
  if (figure && !figure.querySelector('canvas')) figure.remove();
  const area = document.getElementById(AREA_ID);
  if (area && !area.querySelector('canvas')) area.remove();
  return true;
}
