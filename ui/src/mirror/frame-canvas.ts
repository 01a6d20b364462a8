// A canvas that shows part of a frame buffer, with its pixel store made once: a blit converts the visible
// region through the colour table into it and puts it on the canvas.

import type { FrameBuffer } from '../common/frame-buffer';
import { OLED_TABLE } from '../common/oled-color';
import { type PanelView, convertRegion } from '../common/region';
import { watchOnScreen } from '../on-screen';
import { pictureCanvas } from './picture-canvases';

export interface FrameCanvas {
  readonly view: PanelView;
  readonly canvas: HTMLCanvasElement;
  readonly ctx: CanvasRenderingContext2D;
  readonly image: ImageData;
  readonly words: Uint32Array;
}

export function context2d(canvas: HTMLCanvasElement): CanvasRenderingContext2D {
  const ctx = canvas.getContext('2d');
  if (!ctx) throw new Error(`canvas #${canvas.id} gives no 2D context`);
  return ctx;
}

export function bindFrameCanvas(view: PanelView): FrameCanvas {
  const canvas = pictureCanvas(view.id, view.w, view.h);
  if (canvas.width !== view.w) canvas.width = view.w;
  if (canvas.height !== view.h) canvas.height = view.h;
  canvas.classList.add('frame-canvas');
  const ctx = context2d(canvas);
  const image = ctx.createImageData(view.w, view.h);
  watchOnScreen(canvas);
  return { view, canvas, ctx, image, words: new Uint32Array(image.data.buffer) };
}

export function blitFrame(fc: FrameCanvas, fb: FrameBuffer, table: Uint32Array = OLED_TABLE): void {
  const { sx, sy, w, h } = fc.view;
  convertRegion(fb, sx, sy, w, h, fc.words, table);
  fc.ctx.putImageData(fc.image, 0, 0);
}
