// The sound parameters on their cards: the flow row (the signal path) and the modulation row.

import * as E from './enums';
import type { Encoder, ParamDef } from './param-def';
import * as R from './value-rules';
import { OSC_B_WAVE_COUNT, WAVE_TEXTS, waveText } from './waves';

export interface CardCanvas {
  readonly id: string;
  readonly w: number;
  readonly h: number;
  // The parameter whose value text is the caption above the picture.
  readonly captionId?: number;
}

export interface Card {
  readonly title: string;
  readonly params: readonly ParamDef[];
  readonly canvas?: CardCanvas;
  // Drawing scale of the canvas; absent means DEFAULT_CANVAS_SCALE.
  readonly canvasScale?: number;
  // The canvas sits beside the controls instead of above them.
  readonly sideCanvas?: boolean;
  // All controls on one row.
  readonly flat?: boolean;
  // The row breaks before this card.
  readonly breakBefore?: boolean;
}

export const DEFAULT_CANVAS_SCALE = 1.5;

// A plain 0–127 amount whose tooltip adds its percentage.
const amount = (id: number, label: string, enc?: Encoder, fullLabel?: string): ParamDef =>
  ({ id, label, sub: R.percent, enc, fullLabel });

const choice = (id: number, label: string, enums: E.Enumeration, enc?: Encoder, fullLabel?: string): ParamDef =>
  ({ id, label, enums, enc, fullLabel });

const INPUT: Card = { title: 'INPUT', params: [amount(0, 'SENS', 0), amount(1, 'COMP', 1)] };

const TRACKER: Card = {
  title: 'TRACKER',
  params: [
    choice(86, 'OCT', E.OCTAVES, 0),
    choice(87, 'CHROM', E.CHROMATIC_AMOUNTS, 1),
    amount(88, 'HNX', 2),
    amount(89, 'GLIDE', 3),
    choice(153, 'MODE', E.TRACKER_WINDOWS, undefined, 'TRK WINDOW'),
  ],
};

const OSC_A: Card = {
  title: 'OSC A',
  params: [
    { id: 2, label: 'WAVE', enums: WAVE_TEXTS, fmt: waveText, enc: 0, hideValue: true },
    { id: 3, label: 'PITCH', max: 48, center: 24, fmt: R.semitones, enc: 1 },
    { id: 5, label: 'HARDSYNC', sub: R.syncRatio, enc: 2 },
    { id: 6, label: 'MORPH', sub: R.morphFrame, enc: 2 },
    { ...choice(7, 'PLAY', E.PLAY_MODES, 2, 'PLAYMODE'), hideValue: true, valueIcon: 'play-mode' },
    amount(4, 'VOL', 3),
  ],
  canvas: { id: 'osc-wave-a', w: 512, h: 88, captionId: 2 },
  canvasScale: 1,
};

const OSC_B: Card = {
  title: 'OSC B',
  params: [
    { id: 9, label: 'WAVE', enums: WAVE_TEXTS.slice(0, OSC_B_WAVE_COUNT), fmt: waveText, enc: 0, hideValue: true },
    { id: 10, label: 'PITCH', max: 48, center: 24, fmt: R.semitones, enc: 1 },
    { id: 15, label: 'DETUNE', max: 100, center: 50, fmt: R.cents, enc: 2 },
    amount(11, 'VOL', 3),
  ],
  canvas: { id: 'osc-wave-b', w: 512, h: 88, captionId: 9 },
  canvasScale: 1,
};

const FILTER: Card = {
  title: 'FILTER',
  params: [
    choice(16, 'TYPE', E.FILTER_TYPES, 0),
    amount(17, 'FREQ', 1),
    { id: 18, label: 'RES', sub: R.resonance, enc: 2 },
    { id: 19, label: 'ADSR MIX', center: 63, fmt: R.offset, sub: R.offsetPercent, enc: 3 },
    choice(90, 'CLIP', E.CLIP_TYPES, 0),
    { id: 91, label: 'DRIVE', sub: R.drive, enc: 1 },
    amount(92, 'K.TRK', 2, 'KEY TRACK'),
    amount(93, 'MIX', 3),
  ],
  canvas: { id: 'filter-curve', w: 128, h: 54, captionId: 16 },
  sideCanvas: true,
};

const DIST: Card = {
  title: 'DIST',
  params: [choice(20, 'TYPE', E.DISTORTION_TYPES, 0), amount(21, 'GAIN', 1), amount(22, 'TONE', 2), amount(23, 'MIX', 3)],
  breakBefore: true,
};

const MODULATION: Card = {
  title: 'MODULATION',
  params: [choice(24, 'TYPE', E.MODULATION_TYPES, 0), amount(26, 'RATE', 1), amount(25, 'DEPTH', 2), amount(27, 'MIX', 3)],
};

const DELAY: Card = {
  title: 'DELAY',
  params: [
    choice(28, 'TYPE', E.DELAY_TYPES, 0),
    { id: 29, label: 'TIME', fmt: R.delayTime, sub: R.plainNumber, enc: 1 },
    choice(129, 'DIV', E.NOTE_DIVISIONS, 1),
    amount(30, 'F.B.', 2, 'FEEDBACK'),
    amount(31, 'MIX', 3),
    choice(128, 'SYNC', E.SWITCH, 0),
    amount(131, 'DEPTH', 2, 'MOD DEPTH'),
    { id: 130, label: 'RATE', fullLabel: 'MOD RATE', fmt: R.delayModRate, sub: R.plainNumber, enc: 3 },
  ],
  flat: true,
};

const REVERB: Card = {
  title: 'REVERB',
  params: [choice(32, 'TYPE', E.REVERB_TYPES, 0), amount(33, 'TIME', 1), amount(34, 'DAMP', 2), amount(35, 'MIX', 3)],
};

const OUT: Card = {
  title: 'OUT',
  params: [choice(152, 'CLEAN RT', E.CLEAN_ROUTES), amount(37, 'DRY', 2), amount(36, 'WET', 3)],
};

export const FLOW_CARDS: readonly Card[] = [INPUT, TRACKER, OSC_A, OSC_B, FILTER, DIST, MODULATION, DELAY, REVERB, OUT];

const ATTACK_DECAY = R.envelopeTime(3);
const RELEASE = R.envelopeTime(2);

function adsr(title: string, first: number, canvas: number): Card {
  return {
    title,
    params: [
      { id: first, label: 'A', fmt: ATTACK_DECAY, sub: R.plainNumber, enc: 0 },
      { id: first + 1, label: 'D', fmt: ATTACK_DECAY, sub: R.plainNumber, enc: 1 },
      amount(first + 2, 'S', 2),
      { id: first + 3, label: 'R', fmt: RELEASE, sub: R.plainNumber, enc: 3 },
    ],
    canvas: { id: `adsr-canvas-${canvas}`, w: 128, h: 48 },
    canvasScale: 1,
  };
}

// waveEnc and rateEnc: the two LFOs sit on different knobs of the pedal's LFO page.
function lfo(n: 1 | 2, ids: { wave: number; rate: number; div: number; sync: number; ofs: number }, waveEnc: Encoder, rateEnc: Encoder): Card {
  return {
    title: `LFO${n}`,
    params: [
      choice(ids.wave, 'WAVE', E.LFO_WAVES, waveEnc),
      { id: ids.rate, label: 'RATE', fmt: R.lfoRate, sub: R.plainNumber, tip: R.lfoTempo, enc: rateEnc },
      choice(ids.div, 'DIV', E.NOTE_DIVISIONS, rateEnc),
      choice(ids.sync, 'SYNC', E.SWITCH, 1),
      amount(ids.ofs, 'OFS', 2),
    ],
    canvas: { id: `lfo-canvas-${n - 1}`, w: 64, h: 60 },
    // Half the pedal's LFO screen: at 2 it is as wide as the envelope pictures beside it.
    canvasScale: 2,
  };
}

const ENV_FOLLOWER: Card = {
  title: 'ENV FOLLOWER',
  params: [
    { id: 132, label: 'SENS', sub: R.envSensitivity, enc: 0 },
    { id: 133, label: 'MIDI SENS', sub: R.midiSensitivity, enc: 1 },
    { id: 134, label: 'ATTACK', fmt: R.envAttack, sub: R.plainNumber, enc: 2 },
    { id: 135, label: 'RELEASE', fmt: R.envRelease, sub: R.plainNumber, enc: 3 },
  ],
  canvas: { id: 'env-canvas', w: 128, h: 40 },
  canvasScale: 1,
};

export const MOD_CARDS: readonly Card[] = [
  adsr('AMP ADSR', 42, 0),
  adsr('FILTER ADSR', 46, 1),
  adsr('MOD ADSR', 50, 2),
  lfo(1, { wave: 38, rate: 39, div: 126, sync: 122, ofs: 124 }, 0, 1),
  lfo(2, { wave: 40, rate: 41, div: 127, sync: 123, ofs: 125 }, 2, 3),
  ENV_FOLLOWER,
];
