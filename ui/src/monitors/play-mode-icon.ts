// The PLAY control's icon of oscillator A's play mode, in place of a value text.

import { context2d } from '../mirror';
import { ICON_CANVAS_WIDTH, ICON_HEIGHT, PLAY_MODE_ICON_COLOR, playModeIconMask } from './play-mode-icons';

export interface PlayModeIcon {
  // The mode drawn, or null before anything is; a mode without an icon leaves the canvas empty.
  draw(mode: number | null): void;
}

const rgb = (css: string): [number, number, number] => [1, 3, 5].map((i) => parseInt(css.slice(i, i + 2), 16)) as [number, number, number];

export function bindPlayModeIcon(canvas: HTMLCanvasElement): PlayModeIcon {
  canvas.width = ICON_CANVAS_WIDTH;
  canvas.height = ICON_HEIGHT;
  const ctx = context2d(canvas);
  const image = ctx.createImageData(ICON_CANVAS_WIDTH, ICON_HEIGHT);
  const mask = new Uint8Array(ICON_CANVAS_WIDTH * ICON_HEIGHT);
  const [r, g, b] = rgb(PLAY_MODE_ICON_COLOR);
  let shown: number | null = null;
  return {
    draw(mode) {
      if (mode === shown) return;
      shown = mode;
      if (mode === null) mask.fill(0);
      else playModeIconMask(mode, mask);
      const px = image.data;
      for (let i = 0; i < mask.length; i++) {
        const on = mask[i] === 1;
        px[4 * i] = r;
        px[4 * i + 1] = g;
        px[4 * i + 2] = b;
        px[4 * i + 3] = on ? 255 : 0;
      }
      ctx.putImageData(image, 0, 0);
    },
  };
}
