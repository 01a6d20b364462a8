// The monitor canvases of the EDIT page over one monitor set: each telemetry frame is drawn into the buffers
// and the panels on screen get their visible part; the envelope shapes change only with the sound.

import { type FrameBuffer, clear } from '../common/frame-buffer';
import { type FrameCanvas, bindFrameCanvas, blitFrame } from '../mirror';
import { isOnScreen } from '../on-screen';
import { FORMANT_VOWELS, VOWEL_BASELINE, showsVowels } from './filter-view';
import { type UserTableFrames, createMonitorSet, drawAdsrPanels, drawMonitorFrame, resetTraces } from './monitor-set';
import { ADSR_VIEWS, ENV_VIEW, FILTER_VIEW, LFO_VIEWS, MOD_VIEWS } from './panel-views';
import type { ParamReader } from './param-reader';
import type { TelemFrame } from './telem-frame';

const VOWEL_FONT = '9px sans-serif';
const FILTER_COLUMN = 6;

interface Panel {
  readonly canvas: FrameCanvas;
  readonly fb: FrameBuffer;
}

export interface MonitorPanels {
  // False when no panel was on screen, so nothing was drawn.
  draw(t: TelemFrame, p: ParamReader | null, user: UserTableFrames): boolean;
  // The canvas that carries the count of telemetry frames drawn.
  readonly counted: HTMLCanvasElement;
  drawEnvelopes(p: ParamReader | null): void;
  resetTraces(): void;
  blank(): void;
}

function writeVowels(fc: FrameCanvas): void {
  const { ctx } = fc;
  ctx.font = VOWEL_FONT;
  ctx.fillStyle = '#ffffff';
  ctx.textAlign = 'left';
  ctx.textBaseline = 'alphabetic';
  for (const vowel of FORMANT_VOWELS) ctx.fillText(vowel.text, vowel.x - fc.view.sx, VOWEL_BASELINE - fc.view.sy);
}

const onScreen = (x: Panel): boolean => isOnScreen(x.canvas.canvas);

const missing = (what: string): never => {
  throw new Error(`monitor set has no ${what}`);
};

export function bindMonitorPanels(): MonitorPanels {
  const set = createMonitorSet();
  const panel = (canvas: FrameCanvas, fb: FrameBuffer | undefined): Panel => ({ canvas, fb: fb ?? missing(canvas.view.id) });
  // Bound in the order of the cards, so pictures no card holds yet sit in that order in the monitor area.
  const filter = panel(bindFrameCanvas(FILTER_VIEW), set.filter);
  const lfo = LFO_VIEWS.map((view) => panel(bindFrameCanvas(view), set.lfo));
  const adsr = ADSR_VIEWS.map((view, n) => panel(bindFrameCanvas(view), set.adsr[n]));
  const env = panel(bindFrameCanvas(ENV_VIEW), set.env);
  const mod = MOD_VIEWS.map((view, column) => panel(bindFrameCanvas(view), set.mod[column]));
  const live: readonly Panel[] = [...lfo, ...mod, filter, env, ...adsr];
  const filterViews = [mod[FILTER_COLUMN] ?? missing('filter column'), filter];
  const blitAll = (panels: readonly Panel[]): void => {
    for (const { canvas, fb } of panels) blitFrame(canvas, fb);
  };

  return {
    counted: env.canvas.canvas,
    draw(t, p, user) {
      if (!live.some(onScreen)) return false;
      drawMonitorFrame(set, t, p, user);
      for (const { canvas, fb } of live) if (isOnScreen(canvas.canvas)) blitFrame(canvas, fb);
      if (p && showsVowels(p)) for (const { canvas } of filterViews) if (isOnScreen(canvas.canvas)) writeVowels(canvas);
      return true;
    },
    drawEnvelopes(p) {
      drawAdsrPanels(set, p);
      blitAll(adsr);
    },
    resetTraces() {
      resetTraces(set);
    },
    blank() {
      for (const { fb } of live) clear(fb);
      blitAll(live);
    },
  };
}
