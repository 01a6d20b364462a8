// The SCOPE panel: the newest scope frame drawn once per animation frame, while it can be seen.

import { svgIcon } from '../common/elements';
import type { Scope } from '../common/scope';
import { t } from '../strings';
import { hooks } from '../shell';
import { ui } from '../state';
import { clear, createFrameBuffer } from '../common/frame-buffer';
import { blitFrame, bindFrameCanvas } from './frame-canvas';
import { createFrameQueue } from '../common/frame-queue';
import { countDraw, editPageLive, isOnScreen } from '../on-screen';
import { monitorFigure } from './picture-canvases';
import { SCOPE_VIEW, createScopeState, drawScopeFrame } from './scope';
import { createVizFrameRecord, readVizFrame } from './viz-frame-reader';

const SCOPE_TITLE = 'SCOPE / COLOR';

// Four corners pointing out: the system fonts have no glyph for ⛶.
function fullScreenIcon(): SVGSVGElement {
  const svg = svgIcon('0 0 16 16', [['path', { d: 'M2 6V2h4M10 2h4v4M14 10v4h-4M6 14H2v-4' }]]);
  svg.classList.add('scope-fs-icon');
  return svg;
}

// The editor's SCOPE / COLOR panel holds the scope, its home and the full-screen button; until it does, the
// monitor area gets a panel of its own with the same ids.
function ensureScopePanel(): void {
  if (document.getElementById(SCOPE_VIEW.id)) return;
  const figure = monitorFigure(SCOPE_TITLE);
  const button = document.createElement('button');
  button.id = 'scope-fs-btn';
  button.type = 'button';
  button.className = 'scope-fs-button';
  button.setAttribute('aria-label', '⛶');
  button.append(fullScreenIcon());
  button.title = t('edit.scopefs.title');
  figure.querySelector('figcaption')?.append(button);
  const home = document.createElement('div');
  home.id = 'scope-home';
  const canvas = document.createElement('canvas');
  canvas.id = SCOPE_VIEW.id;
  canvas.className = 'scope-canvas';
  home.append(canvas);
  figure.append(home);
}

export function wireScope(page: Scope): void {
  ensureScopePanel();
  const scope = bindFrameCanvas(SCOPE_VIEW);
  const fb = createFrameBuffer();
  const state = createScopeState();
  const frame = createVizFrameRecord();
  const shown = (): boolean => editPageLive() && isOnScreen(scope.canvas);
  const queue = createFrameQueue(() => {
    if (!shown()) return;
    drawScopeFrame(fb, frame, state);
    blitFrame(scope, fb);
    countDraw(scope.canvas);
  });
  page.add(
    hooks.vizFrame.add((payload) => {
      // After "Viz stream OFF" a frame still on its way is not drawn.
      if (ui.streams.scope.subscribed && shown() && readVizFrame(payload, frame)) queue.request();
    }),
  );
  page.add(() => {
    queue.cancel();
  });
  const blank = (): void => {
    queue.cancel();
    clear(fb);
    blitFrame(scope, fb);
  };
  // Without the pedal the last picture would look live.
  page.add(hooks.deviceReset.add(blank));
  blank();
}
