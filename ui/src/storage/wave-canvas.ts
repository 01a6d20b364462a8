// A small canvas with the picture of a converted wave: a table's frames laid over each other, the first faint and
// the last bright, so a row shows both the shape and how it changes; a sample's peaks as a filled band. The EDIT
// page's depth view of 64 frames is made for a large canvas and reads as stripes at this size.

import { FRAME_LENGTH, MORPH_FRAMES, OVERVIEW_COLUMNS } from '../monitors';
import type { WavePicture } from './wave-preview';

// Every ninth frame: 0, 9, … 63.
const TABLE_STEP = 9;
const PAD = 3;

export function createWaveCanvas(): HTMLCanvasElement {
  const canvas = document.createElement('canvas');
  canvas.className = 'wave-pic';
  canvas.setAttribute('aria-hidden', 'true');
  return canvas;
}

function drawTable(ctx: CanvasRenderingContext2D, frames: Int8Array, w: number, h: number, ratio: number): void {
  const mid = h / 2;
  const scale = (h / 2 - PAD * ratio) / 127;
  ctx.lineWidth = 1.25 * ratio;
  for (let f = 0; f < MORPH_FRAMES; f += TABLE_STEP) {
    ctx.globalAlpha = 0.25 + (0.75 * f) / (MORPH_FRAMES - 1);
    ctx.beginPath();
    for (let i = 0; i < FRAME_LENGTH; i++) {
      const x = (i / (FRAME_LENGTH - 1)) * w;
      const y = mid - (frames[f * FRAME_LENGTH + i] ?? 0) * scale;
      if (i === 0) ctx.moveTo(x, y);
      else ctx.lineTo(x, y);
    }
    ctx.stroke();
  }
  ctx.globalAlpha = 1;
}

function drawSample(ctx: CanvasRenderingContext2D, upper: Int8Array, lower: Int8Array, w: number, h: number, ratio: number): void {
  const mid = h / 2;
  const scale = (h / 2 - PAD * ratio) / 73;
  const x = (c: number): number => (c / (OVERVIEW_COLUMNS - 1)) * w;
  ctx.beginPath();
  for (let c = 0; c < OVERVIEW_COLUMNS; c++) ctx.lineTo(x(c), mid - Math.max(upper[c] ?? 0, 1) * scale);
  for (let c = OVERVIEW_COLUMNS - 1; c >= 0; c--) ctx.lineTo(x(c), mid - Math.min(lower[c] ?? 0, -1) * scale);
  ctx.closePath();
  ctx.globalAlpha = 0.85;
  ctx.fill();
  ctx.globalAlpha = 1;
}

// Sized to the element's own box at the screen's pixel ratio, in the element's text colour; empty for no picture.
export function drawWave(canvas: HTMLCanvasElement, picture: WavePicture | null): void {
  const ratio = window.devicePixelRatio || 1;
  const w = Math.round((canvas.clientWidth || 112) * ratio);
  const h = Math.round((canvas.clientHeight || 36) * ratio);
  canvas.width = w;
  canvas.height = h;
  const ctx = canvas.getContext('2d');
  if (!ctx) return;
  ctx.clearRect(0, 0, w, h);
  canvas.toggleAttribute('data-drawn', picture !== null);
  if (!picture) return;
  const colour = getComputedStyle(canvas).color;
  ctx.strokeStyle = colour;
  ctx.fillStyle = colour;
  ctx.lineJoin = 'round';
  ctx.lineCap = 'round';
  if (picture.kind === 'table') drawTable(ctx, picture.frames, w, h, ratio);
  else drawSample(ctx, picture.overview.upper, picture.overview.lower, w, h, ratio);
}
