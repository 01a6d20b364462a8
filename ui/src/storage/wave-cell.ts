// The picture of a row's converted wave and its play button; both wait for the preview to arrive.

import { svgIcon } from '../common/elements';
import type { Scope } from '../common/scope';
import { errorText } from '../error-text';
import { reportFailure } from '../shell';
import { t } from '../strings';
import { createWaveCanvas, drawWave } from './wave-canvas';
import { stopPlaying, togglePlay } from './wave-player';
import { type WavePreview, wavePicture } from './wave-preview';

const playIcon = (): SVGSVGElement =>
  svgIcon('0 0 16 16', [
    ['path', { class: 'icon-play', d: 'M5 3.5v9l7.5-4.5z' }],
    ['rect', { class: 'icon-stop', x: '4', y: '4', width: '8', height: '8', rx: '1' }],
  ]);

export interface WaveCell {
  readonly el: HTMLDivElement;
  show(preview: WavePreview): void;
  // The preview could not be made: the picture stays empty and says why in its tooltip.
  fail(reason: string): void;
}

// `scope`: the listing its row belongs to.
export function waveCell(scope: Scope): WaveCell {
  const el = document.createElement('div');
  el.className = 'wave-cell';
  const canvas = createWaveCanvas();
  const play = document.createElement('button');
  play.type = 'button';
  play.className = 'play';
  play.disabled = true;
  play.title = t('sto.play.title');
  play.setAttribute('aria-pressed', 'false');
  play.append(playIcon());
  el.append(canvas, play);
  let preview: WavePreview | null = null;
  scope.listen(play, 'click', () => {
    if (!preview) return;
    togglePlay(play, preview).catch((e: unknown) => {
      reportFailure(`play failed: ${errorText(e)}`);
    });
  });
  return {
    el,
    show(p) {
      preview = p;
      canvas.title = p.note;
      drawWave(canvas, wavePicture(p));
      play.disabled = false;
    },
    fail(reason) {
      canvas.title = reason;
    },
  };
}

// A list about to be filled again: a sound of one of its rows stops with it.
export function stopWithin(list: HTMLElement): void {
  if (list.querySelector('.play[aria-pressed="true"]')) stopPlaying();
}
