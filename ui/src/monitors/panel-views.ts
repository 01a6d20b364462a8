// Which part of its frame buffer each monitor canvas shows.

import type { PanelView } from '../common/region';

// The two LFO canvases share one buffer, each showing one half.
export const LFO_VIEWS: readonly PanelView[] = [
  { id: 'lfo-canvas-0', w: 64, h: 60, sx: 0, sy: 26 },
  { id: 'lfo-canvas-1', w: 64, h: 60, sx: 64, sy: 26 },
];

export const ADSR_VIEWS: readonly PanelView[] = [0, 1, 2].map((n) => ({ id: `adsr-canvas-${n}`, w: 128, h: 48, sx: 0, sy: 34 }));

export const MOD_VIEWS: readonly PanelView[] = [0, 1, 2, 3, 4, 5, 6].map((n) => ({
  id: `mod-canvas-${n}`,
  w: 128,
  h: 54,
  sx: 0,
  sy: 36,
}));

export const FILTER_VIEW: PanelView = { id: 'filter-curve', w: 128, h: 54, sx: 0, sy: 36 };

export const ENV_VIEW: PanelView = { id: 'env-canvas', w: 128, h: 40, sx: 0, sy: 34 };
