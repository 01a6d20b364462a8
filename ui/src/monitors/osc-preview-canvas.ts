// Strokes an oscillator preview's geometry on its canvas: lines with round joins on the sunken well, the user
// slot's name, and a caption where the wave's data is not known.

import { context2d } from '../mirror';
import { t } from '../strings';
import { type OscPreview, PREVIEW_LABEL_COLOR, PREVIEW_LABEL_FONT, createOscPreview } from './osc-preview';

export interface PreviewCanvas {
  readonly canvas: HTMLCanvasElement;
  readonly ctx: CanvasRenderingContext2D;
  readonly preview: OscPreview;
}

const CAPTION_FONT = '600 12px system-ui, sans-serif';
const CAPTION_COLOR = '#8b93a1';
const CAPTION_BACK = 'rgba(11, 12, 15, 0.72)';

export function previewCanvas(canvas: HTMLCanvasElement): PreviewCanvas {
  return { canvas, ctx: context2d(canvas), preview: createOscPreview() };
}

function strokes(ctx: CanvasRenderingContext2D, preview: OscPreview): void {
  ctx.lineJoin = 'round';
  ctx.lineCap = 'round';
  for (let s = 0; s < preview.strokeCount; s++) {
    const stroke = preview.strokes[s];
    if (!stroke || stroke.count === 0) continue;
    const { xy, count } = stroke;
    ctx.beginPath();
    for (let i = 0; i < count; i++) {
      const x = xy[2 * i] ?? 0;
      const y = xy[2 * i + 1] ?? 0;
      if (i === 0 || (stroke.segments && i % 2 === 0)) ctx.moveTo(x, y);
      else ctx.lineTo(x, y);
    }
    ctx.lineWidth = stroke.width;
    ctx.strokeStyle = stroke.color;
    ctx.stroke();
  }
  for (let b = 0; b < preview.boxCount; b++) {
    const box = preview.boxes[b];
    if (!box) continue;
    ctx.fillStyle = box.color;
    ctx.fillRect(box.x, box.y, box.w, box.h);
  }
}

// A short text on a dark plate in the top-left corner, over the picture.
function caption(ctx: CanvasRenderingContext2D, text: string): void {
  ctx.font = CAPTION_FONT;
  ctx.textAlign = 'left';
  ctx.textBaseline = 'top';
  const width = Math.min(ctx.measureText(text).width, ctx.canvas.width - 16);
  ctx.fillStyle = CAPTION_BACK;
  ctx.fillRect(4, 4, width + 8, 18);
  ctx.fillStyle = CAPTION_COLOR;
  ctx.fillText(text, 8, 7, width);
}

function centred(ctx: CanvasRenderingContext2D, text: string, font: string, color: string): void {
  ctx.font = font;
  ctx.fillStyle = color;
  ctx.textAlign = 'center';
  ctx.textBaseline = 'middle';
  ctx.fillText(text, ctx.canvas.width / 2, ctx.canvas.height / 2, ctx.canvas.width - 16);
}

export function paintPreview(pc: PreviewCanvas): void {
  const { ctx, preview } = pc;
  ctx.clearRect(0, 0, pc.canvas.width, pc.canvas.height);
  strokes(ctx, preview);
  if (preview.label !== null) centred(ctx, preview.label, PREVIEW_LABEL_FONT, PREVIEW_LABEL_COLOR);
  if (preview.caption !== null) caption(ctx, preview.caption);
  if (preview.status === 'no-preview') centred(ctx, t('edit.osc.no_preview'), CAPTION_FONT, CAPTION_COLOR);
  // The user's file name is written into the picture: give it to assistive technology too.
  name(pc.canvas, preview.caption ?? preview.label);
}

function name(canvas: HTMLCanvasElement, text: string | null): void {
  if (text === null) {
    canvas.removeAttribute('role');
    canvas.removeAttribute('aria-label');
  } else {
    canvas.setAttribute('role', 'img');
    canvas.setAttribute('aria-label', text);
  }
}

export function clearPreview(pc: PreviewCanvas): void {
  pc.ctx.clearRect(0, 0, pc.canvas.width, pc.canvas.height);
  name(pc.canvas, null);
}
