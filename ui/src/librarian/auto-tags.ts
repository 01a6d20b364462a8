// The tags a sound earns by what it does, read from its image with the parameter map: the oscillators' modes
// and waves in use, the effects that are on, what the modulation matrix routes, the tracker mode and the colour
// family. Shown as quiet chips beside the player's own tags and searched like them.
//
// An effect counts as on when its MIX is above 0 (the image has no on switch of its own); an oscillator is in
// use when its volume is above 0; a matrix cell routes when it is off its neutral value (0, or 63 for the
// bipolar rows) and its column works in oscillator A's mode.

import { DISTORTION_TYPES, MODULATION_TYPES, TRACKER_WINDOWS } from '../params/enums';
import { isColumnActive, MATRIX_COLUMNS, MATRIX_ROWS } from '../params/mod-matrix';
import { oscAMode, userWaveSlot, WAVE_NAMES } from '../params/waves';
import type { Image } from '../preset';
import { presetColor } from '../preset';
import { type StringKey, t } from '../strings';
import { colourFamily, colourFamilyKey } from './colour-family';

// Image offsets the tags read.
const OSC_A_WAVE = 2;
const OSC_A_VOLUME = 4;
const OSC_B_WAVE = 9;
const OSC_B_VOLUME = 11;
const DIST_TYPE = 20;
const DIST_MIX = 23;
const MODFX_TYPE = 24;
const MODFX_MIX = 27;
const DELAY_MIX = 31;
const REVERB_MIX = 35;
const TRACKER_MODE = 153;
const BIPOLAR_NEUTRAL = 63;

const MODE_KEYS = { HARDSYNC: 'autotag.hard_sync', MORPH: 'autotag.wavetable', SAMPLE: 'autotag.sample' } as const;

// Matrix sources by row (ADSR, LFO1, LFO2, ENV) and targets by column, as a player names them.
const SOURCE_KEYS: readonly StringKey[] = [
  'autotag.source.envelope', 'autotag.source.lfo', 'autotag.source.lfo', 'autotag.source.follower',
];
const TARGET_KEYS: readonly StringKey[] = [
  'autotag.target.pitch', 'autotag.target.volume', 'autotag.target.sync', 'autotag.target.morph',
  'autotag.target.pitch', 'autotag.target.volume', 'autotag.target.filter',
];

const byte = (image: Image, offset: number): number => image[offset] ?? 0;
const word = (text: string | undefined): string[] => (text === undefined ? [] : [text.toLowerCase()]);

function waveTags(image: Image): string[] {
  const tags: string[] = [];
  const waveA = byte(image, OSC_A_WAVE);
  const mode = oscAMode(waveA);
  if (byte(image, OSC_A_VOLUME) > 0 && mode !== null) {
    tags.push(t(MODE_KEYS[mode]));
    const user = userWaveSlot(waveA);
    if (user) tags.push(t(user.kind === 'table' ? 'autotag.user_wavetable' : 'autotag.user_sample', { n: user.index + 1 }));
    else tags.push(...word(WAVE_NAMES[waveA]));
  }
  if (byte(image, OSC_B_VOLUME) > 0) tags.push(...word(WAVE_NAMES[byte(image, OSC_B_WAVE)]));
  return tags;
}

function effectTags(image: Image): string[] {
  const tags: string[] = [];
  if (byte(image, DIST_MIX) > 0) tags.push(t('autotag.distortion'), ...word(DISTORTION_TYPES[byte(image, DIST_TYPE)]));
  if (byte(image, MODFX_MIX) > 0) tags.push(...word(MODULATION_TYPES[byte(image, MODFX_TYPE)]));
  if (byte(image, DELAY_MIX) > 0) tags.push(t('autotag.delay'));
  if (byte(image, REVERB_MIX) > 0) tags.push(t('autotag.reverb'));
  return tags;
}

function routeTags(image: Image): string[] {
  const mode = oscAMode(byte(image, OSC_A_WAVE));
  return MATRIX_ROWS.flatMap((row, r) =>
    MATRIX_COLUMNS.flatMap((col, c) => {
      const v = byte(image, col.base + r);
      const routed = row.bipolar ? v !== BIPOLAR_NEUTRAL : v !== 0;
      const source = SOURCE_KEYS[r];
      const target = TARGET_KEYS[c];
      if (!routed || !isColumnActive(col, mode) || source === undefined || target === undefined) return [];
      return [t('autotag.route', { source: t(source), target: t(target) })];
    }),
  );
}

function trackerTags(image: Image): string[] {
  const mode = TRACKER_WINDOWS[byte(image, TRACKER_MODE)];
  return mode === undefined ? [] : [t('autotag.tracker', { mode: mode.toLowerCase() })];
}

// In a steady order (oscillators, effects, routes, tracker, colour), each tag once.
export function autoTags(image: Image): readonly string[] {
  const tags = [
    ...waveTags(image),
    ...effectTags(image),
    ...routeTags(image),
    ...trackerTags(image),
    t(colourFamilyKey(colourFamily(presetColor(image)))),
  ];
  return [...new Set(tags)];
}
