// A small canvas with the picture of a converted wave, drawn as the EDIT page's oscillator preview draws the
// wave once it is in a slot: a table's frames stacked in depth, a sample's peaks.

import { buildOscPreview, createOscPreview } from '../monitors/osc-preview';
import { FIRST_USER_SAMPLE, FIRST_USER_TABLE } from '../monitors/user-waves';
import type { WavePicture } from './wave-preview';

const preview = createOscPreview();

export function createWaveCanvas(): HTMLCanvasElement {
  const canvas = document.createElement('canvas');
  canvas.className = 'wave-pic';
  canvas.setAttribute('aria-hidden', 'true');
  return canvas;
}

// Sized to the element's own box at the screen's pixel ratio; empty for no picture.
export function drawWave(canvas: HTMLCanvasElement, picture: WavePicture | null): void {
  const ratio = window.devicePixelRatio || 1;
  const w = Math.round((canvas.clientWidth || 128) * ratio);
  const h = Math.round((canvas.clientHeight || 40) * ratio);
  canvas.width = w;
  canvas.height = h;
  const ctx = canvas.getContext('2d');
  if (!ctx) return;
  ctx.clearRect(0, 0, w, h);
  canvas.toggleAttribute('data-drawn', picture !== null);
  if (!picture) return;
  const user = picture.kind === 'table' ? { lists: {}, tableFrames: [picture.frames] } : { lists: {}, sampleOverviews: [picture.overview] };
  const wave = picture.kind === 'table' ? FIRST_USER_TABLE : FIRST_USER_SAMPLE;
  buildOscPreview(preview, { wave, sync: 1, position: 0, morphKnob: 0, user }, w, h);
  // The preview's lines are made for a 512-pixel canvas: thinner here, never below a pixel.
  const thin = Math.max(w / 512, ratio / 2);
  ctx.lineJoin = 'round';
  ctx.lineCap = 'round';
  for (let s = 0; s < preview.strokeCount; s++) {
    const stroke = preview.strokes[s];
    if (!stroke || stroke.count < 2) continue;
    ctx.strokeStyle = stroke.color;
    ctx.lineWidth = Math.max(stroke.width * thin, ratio);
    ctx.beginPath();
    for (let i = 0; i < stroke.count; i++) {
      const x = stroke.xy[2 * i] ?? 0;
      const y = stroke.xy[2 * i + 1] ?? 0;
      if (i === 0 || (stroke.segments && i % 2 === 0)) ctx.moveTo(x, y);
      else ctx.lineTo(x, y);
    }
    ctx.stroke();
  }
}
