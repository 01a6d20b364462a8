// The oscillator wave previews as plain geometry (polylines, boxes, a label) for a vector canvas to stroke.
// A geometry record is made once per canvas and refilled, so the animated preview allocates nothing.

import { syncRatio } from './hard-sync-view';
import { morphFrameAt } from './wave-tables';
import { morphPosition } from './morph-view';
import { type ParamReader, paramOr0 } from './param-reader';
import type { TelemFrame } from './telem-frame';
import { FIRST_USER_SAMPLE, FIRST_USER_TABLE, type UserWaveLists, userWaveName } from './user-waves';
import {
  FRAME_LENGTH,
  HARD_SYNC_LENGTH,
  HARD_SYNC_SHAPES,
  MORPH_TABLES,
  OVERVIEW_COLUMNS,
  SAMPLE_WAVES,
  type SampleOverview,
} from './wave-tables';

export const PREVIEW_WIDTH = 512;
export const PREVIEW_HEIGHT = 88;

// A polyline with round joins, or, with segments set, separate segments between point pairs.
export interface Stroke {
  // x, y of each point; count points are used.
  readonly xy: Float64Array;
  count: number;
  width: number;
  color: string;
  segments: boolean;
}

export interface Box {
  x: number;
  y: number;
  w: number;
  h: number;
  color: string;
}

// 'no-preview': the wave is a built-in one whose data is not known here; the canvas should say so.
export type PreviewStatus = 'drawn' | 'blank' | 'no-preview';

export interface OscPreview {
  status: PreviewStatus;
  readonly strokes: readonly Stroke[];
  strokeCount: number;
  readonly boxes: readonly Box[];
  boxCount: number;
  // Centred in the canvas, in PREVIEW_LABEL_FONT and PREVIEW_LABEL_COLOR.
  label: string | null;
  // A user wave drawn from its picture: the slot's file name, written small in a corner over the picture.
  caption: string | null;
}

export const PREVIEW_LABEL_FONT = '600 30px sans-serif';
export const PREVIEW_LABEL_COLOR = '#b9b9c4';

// What the user's slots hold: the names of the last storage listing and, where loaded, their converted data.
export interface UserWaves {
  readonly lists: UserWaveLists;
  readonly tableFrames?: readonly (Int8Array | null)[];
  readonly sampleOverviews?: readonly (SampleOverview | null)[];
}

export interface OscPreviewInput {
  readonly wave: number;
  // The hard-sync ratio 1..4 (always 1 for oscillator B).
  readonly sync: number;
  // The morph position 0..63, and the MORPH knob 0..127 that the bar marks.
  readonly position: number;
  readonly morphKnob: number;
  readonly user: UserWaves;
}

const MORPH_LAYERS = 16;
const MAX_POINTS = HARD_SYNC_LENGTH;

export function createOscPreview(): OscPreview {
  return {
    status: 'blank',
    strokes: Array.from({ length: MORPH_LAYERS + 1 }, () => ({
      xy: new Float64Array(2 * MAX_POINTS),
      count: 0,
      width: 0,
      color: '',
      segments: false,
    })),
    strokeCount: 0,
    boxes: [0, 1].map(() => ({ x: 0, y: 0, w: 0, h: 0, color: '' })),
    boxCount: 0,
    label: null,
    caption: null,
  };
}

// Oscillator A or B as the edit buffer sets it.
export function staticPreviewInput(osc: 'a' | 'b', p: ParamReader, user: UserWaves): OscPreviewInput {
  const morphKnob = paramOr0(p, 6);
  return osc === 'a'
    ? { wave: paramOr0(p, 2), sync: 1 + (3 * paramOr0(p, 5)) / 127, position: (63 * morphKnob) / 127, morphKnob, user }
    : { wave: paramOr0(p, 9), sync: 1, position: (63 * morphKnob) / 127, morphKnob, user };
}

// Oscillator A moved by this telemetry frame's modulation.
export function animatedPreviewInput(p: ParamReader, t: TelemFrame, user: UserWaves): OscPreviewInput {
  return { wave: paramOr0(p, 2), sync: syncRatio(p, t), position: morphPosition(p, t), morphKnob: paramOr0(p, 6), user };
}

function nextStroke(out: OscPreview, width: number, color: string, segments: boolean): Stroke | null {
  const stroke = out.strokes[out.strokeCount];
  if (!stroke) return null;
  out.strokeCount++;
  stroke.count = 0;
  stroke.width = width;
  stroke.color = color;
  stroke.segments = segments;
  return stroke;
}

function point(stroke: Stroke, x: number, y: number): void {
  stroke.xy[2 * stroke.count] = x;
  stroke.xy[2 * stroke.count + 1] = y;
  stroke.count++;
}

function addBox(out: OscPreview, x: number, y: number, w: number, h: number, color: string): void {
  const box = out.boxes[out.boxCount];
  if (!box) return;
  out.boxCount++;
  box.x = x;
  box.y = y;
  box.w = w;
  box.h = h;
  box.color = color;
}

function hardSync(out: OscPreview, cycle: Float64Array, k: number, W: number, H: number): void {
  const stroke = nextStroke(out, 2, '#ffffff', false);
  if (!stroke) return;
  for (let r = 0; r < HARD_SYNC_LENGTH; r++) {
    point(stroke, (r / 255) * W, H / 2 + (cycle[Math.trunc(r * k) & 255] ?? 0) * (H / 2 - 4));
  }
}

const current = new Float64Array(FRAME_LENGTH);
// The background frames g = 3, 7, …, 63 darken with depth.
const LAYER_GREYS = Array.from({ length: MORPH_LAYERS }, (_, k) => {
  const n = Math.floor(64 - (32 * (3 + 4 * k)) / 63 + 0.5);
  return `rgb(${n},${n},${n})`;
});
const morphY = (v: number, offset: number, sy: number): number => ((v / 127 + 1) * 5.5 + offset) * sy;

function morph(out: OscPreview, frames: Int8Array, position: number, knob: number, W: number, H: number): void {
  const sx = W / 128;
  const sy = H / 50;
  for (let g = 63; g >= 3; g -= 4) {
    const stroke = nextStroke(out, 2, LAYER_GREYS[(g - 3) / 4] ?? '', false);
    if (!stroke) return;
    for (let i = 0; i < FRAME_LENGTH; i++) point(stroke, i * sx, morphY(frames[g * FRAME_LENGTH + i] ?? 0, 32 - g / 2, sy));
  }
  morphFrameAt(frames, position, current);
  const front = nextStroke(out, 2.5, '#ffffff', false);
  if (front) for (let i = 0; i < FRAME_LENGTH; i++) point(front, i * sx, morphY(current[i] ?? 0, 32 - position / 2, sy));
  addBox(out, 0, 48 * sy, W, 2 * sy, '#202020');
  addBox(out, Math.max(0, knob - 1) * sx, 48 * sy, 2 * sx, 2 * sy, 'rgb(0,101,0)');
}

function sample(out: OscPreview, overview: SampleOverview, W: number, H: number): void {
  const stroke = nextStroke(out, W / OVERVIEW_COLUMNS, '#ffffff', true);
  if (!stroke) return;
  const u = (H / 2 - 4) / 72;
  for (let i = 0; i < OVERVIEW_COLUMNS; i++) {
    const x = ((i + 0.5) * W) / OVERVIEW_COLUMNS;
    point(stroke, x, H / 2 - (overview.upper[i] ?? 0) * u);
    point(stroke, x, H / 2 - (overview.lower[i] ?? 0) * u);
  }
}

// A user slot whose data is not loaded: its file name as the label, nothing for an empty slot, a grey line
// when nothing is known. Returns the label.
function userName(out: OscPreview, name: string | null | undefined, W: number, H: number): string | null {
  if (name !== undefined) return name;
  const stroke = nextStroke(out, 2, '#666', false);
  if (stroke) {
    point(stroke, 0, H / 2);
    point(stroke, W, H / 2);
  }
  return null;
}

export function buildOscPreview(out: OscPreview, input: OscPreviewInput, W = PREVIEW_WIDTH, H = PREVIEW_HEIGHT): void {
  out.strokeCount = 0;
  out.boxCount = 0;
  let label: string | null = null;
  let caption: string | null = null;
  const { wave, user } = input;
  if (wave >= 0 && wave <= 19) {
    const cycle = HARD_SYNC_SHAPES[wave]?.cycle;
    if (cycle) hardSync(out, cycle, input.sync, W, H);
  } else if (wave >= 20 && wave <= 49) {
    const frames = MORPH_TABLES[wave - 20]?.frames;
    if (frames) morph(out, frames, input.position, input.morphKnob, W, H);
  } else if (wave >= 50 && wave <= 79) {
    const overview = SAMPLE_WAVES[wave - 50]?.overview;
    if (overview) sample(out, overview, W, H);
  } else if (wave >= FIRST_USER_TABLE && wave < FIRST_USER_SAMPLE) {
    const frames = user.tableFrames?.[wave - FIRST_USER_TABLE];
    if (frames) {
      morph(out, frames, input.position, input.morphKnob, W, H);
      caption = userWaveName(user.lists, wave) ?? null;
    } else {
      label = userName(out, userWaveName(user.lists, wave), W, H);
    }
  } else if (wave >= FIRST_USER_SAMPLE && wave <= 99) {
    const overview = user.sampleOverviews?.[wave - FIRST_USER_SAMPLE];
    if (overview) {
      sample(out, overview, W, H);
      caption = userWaveName(user.lists, wave) ?? null;
    } else {
      label = userName(out, userWaveName(user.lists, wave), W, H);
    }
  }
  out.label = label;
  out.caption = caption;
  const drawn = out.strokeCount > 0 || label !== null;
  out.status = drawn ? 'drawn' : wave >= 0 && wave < FIRST_USER_TABLE ? 'no-preview' : 'blank';
}
