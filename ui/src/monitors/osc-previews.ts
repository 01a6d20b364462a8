// The OSC A and OSC B wave previews: redrawn when what they show changes, and oscillator A moved by the
// telemetry only when its drawn value moves (a vector drawing of that size is not cheap).

import { isOnScreen, watchOnScreen } from '../on-screen';
import { pictureCanvas } from '../mirror';
import { animatedValue, createAnimatedPreviewMemory, resetAnimatedPreview, takeAnimatedRedraw } from './animated-preview';
import {
  type OscPreviewInput,
  PREVIEW_HEIGHT,
  PREVIEW_WIDTH,
  type UserWaves,
  animatedPreviewInput,
  buildOscPreview,
  staticPreviewInput,
} from './osc-preview';
import { type PreviewCanvas, clearPreview, paintPreview, previewCanvas } from './osc-preview-canvas';
import type { ParamReader } from './param-reader';
import type { TelemFrame } from './telem-frame';

type Shown = Omit<OscPreviewInput, 'user'> & { readonly user: UserWaves | null };

const nothingShown = (): Shown => ({ wave: -1, sync: 0, position: 0, morphKnob: 0, user: null });

const same = (d: Shown, input: OscPreviewInput): boolean =>
  d.wave === input.wave &&
  d.sync === input.sync &&
  d.position === input.position &&
  d.morphKnob === input.morphKnob &&
  d.user === input.user;

export interface OscPreviews {
  // From the edit buffer; `force` on a full render of the editor. Without an edit buffer both are cleared.
  redraw(p: ParamReader | null, user: UserWaves, force: boolean): void;
  // Oscillator A moved by one telemetry frame.
  animate(p: ParamReader, t: TelemFrame, user: UserWaves): void;
}

export function bindOscPreviews(): OscPreviews {
  const canvases = {
    a: previewCanvas(pictureCanvas('osc-wave-a', PREVIEW_WIDTH, PREVIEW_HEIGHT, true)),
    b: previewCanvas(pictureCanvas('osc-wave-b', PREVIEW_WIDTH, PREVIEW_HEIGHT, true)),
  };
  watchOnScreen(canvases.a.canvas);
  // What each preview last showed from the edit buffer alone; the animation of A does not move it, so a
  // change elsewhere in the sound redraws nothing.
  const shown = { a: nothingShown(), b: nothingShown() };
  const memory = createAnimatedPreviewMemory();

  const paint = (pc: PreviewCanvas, input: OscPreviewInput): void => {
    buildOscPreview(pc.preview, input, pc.canvas.width, pc.canvas.height);
    paintPreview(pc);
  };

  return {
    redraw(p, user, force) {
      for (const osc of ['a', 'b'] as const) {
        if (!p) {
          clearPreview(canvases[osc]);
          shown[osc] = nothingShown();
          continue;
        }
        const input = staticPreviewInput(osc, p, user);
        if (force || !same(shown[osc], input)) {
          paint(canvases[osc], input);
          shown[osc] = { ...input };
          if (osc === 'a') resetAnimatedPreview(memory);
        }
      }
      if (force) resetAnimatedPreview(memory);
    },
    animate(p, t, user) {
      if (!isOnScreen(canvases.a.canvas) || !takeAnimatedRedraw(memory, animatedValue(p, t))) return;
      paint(canvases.a, animatedPreviewInput(p, t, user));
    },
  };
}
