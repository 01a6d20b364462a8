import { describe, expect, it } from 'vitest';

import { shownText } from '../common/text';
import { paramIdToCode } from '../params/controller-map';
import { encodeName } from '../preset';
import { noDifferences, soundDiff } from './sound-diff';

type Bytes = Readonly<Partial<Record<number, number>>>;

// A zero image with some bytes set.
const image = (bytes: Bytes = {}): number[] => {
  const out = Array<number>(256).fill(0);
  for (const [id, v] of Object.entries(bytes)) out[Number(id)] = v ?? 0;
  return out;
};

// Each change as "CARD / LABEL: a → b", hidden sides marked.
const rows = (a: number[], b: number[]): string[] =>
  soundDiff(a, b).cards.flatMap((card) =>
    card.changes.map((c) => {
      const side = (s: { text: string; hidden: boolean }) => (s.hidden ? `(${s.text})` : s.text);
      return `${shownText(card.title)} / ${c.label}: ${side(c.a)} → ${side(c.b)}`;
    }),
  );

describe('a parameter that differs reads as the editor writes it', () => {
  it.each([
    { rule: 'an amount', id: 17, va: 0, vb: 127, row: 'FILTER / FREQ: 0 → 127', extras: [['0%'], ['100%']] },
    { rule: 'semitones', id: 3, va: 0, vb: 48, row: 'OSC A / PITCH: -24st → +24st', extras: [[], []] },
    { rule: 'cents', id: 15, va: 0, vb: 100, row: 'OSC B / DETUNE: -50ct → +50ct', extras: [[], []] },
    { rule: 'offset', id: 19, va: 0, vb: 127, row: 'FILTER / ADSR MIX: -63 → +64', extras: [['-100%'], ['+100%']] },
    { rule: 'attack time', id: 42, va: 64, vb: 127, row: 'AMP ADSR / A: 364ms → 3.00s', extras: [['64'], ['127']] },
    { rule: 'release time', id: 45, va: 64, vb: 127, row: 'AMP ADSR / R: 243ms → 2.00s', extras: [['64'], ['127']] },
    { rule: 'LFO rate', id: 39, va: 0, vb: 127, row: 'LFO1 / RATE: 0.020Hz → 15.0Hz', extras: [['0', '♩=1.20'], ['127', '♩=900']] },
    { rule: 'sync ratio', id: 5, va: 0, vb: 127, row: 'OSC A / HARDSYNC: 0 → 127', extras: [['x1.00'], ['x4.00']] },
    { rule: 'resonance', id: 18, va: 64, vb: 127, row: 'FILTER / RES: 64 → 127', extras: [['1.7'], ['10.0']] },
    { rule: 'drive', id: 91, va: 0, vb: 127, row: 'FILTER / DRIVE: 0 → 127', extras: [['x1.0'], ['x10.0']] },
    { rule: 'delay time', id: 29, va: 0, vb: 127, row: 'DELAY / TIME: 10ms → 1000ms', extras: [['0'], ['127']] },
    { rule: 'delay mod rate', id: 130, va: 0, vb: 127, row: 'DELAY / RATE: 0.20Hz → 20.00Hz', extras: [['0'], ['127']] },
    { rule: 'env sensitivity', id: 132, va: 0, vb: 127, row: 'ENV FOLLOWER / SENS: 0 → 127', extras: [['0.10'], ['1.00']] },
    { rule: 'MIDI sensitivity', id: 133, va: 0, vb: 127, row: 'ENV FOLLOWER / MIDI SENS: 0 → 127', extras: [['0.01'], ['1.00']] },
    { rule: 'env attack', id: 134, va: 0, vb: 127, row: 'ENV FOLLOWER / ATTACK: 0.1ms → 100.0ms', extras: [['0'], ['127']] },
    { rule: 'env release', id: 135, va: 0, vb: 127, row: 'ENV FOLLOWER / RELEASE: 10ms → 1000ms', extras: [['0'], ['127']] },
    { rule: 'an enumeration', id: 16, va: 0, vb: 10, row: 'FILTER / TYPE: NO FILTER → FRMT HIGH', extras: [[], []] },
    { rule: 'a wave, and one past the list', id: 2, va: 0, vb: 100, row: 'OSC A / WAVE: 1.SAWTOOTH → 101', extras: [[], []] },
    { rule: 'an oscillator B wave it does not offer', id: 9, va: 0, vb: 25, row: 'OSC B / WAVE: 1.SAWTOOTH → 26.BEAT SAW', extras: [[], []] },
    { rule: 'a matrix ENV cell', id: 81, va: 0, vb: 63, row: 'MOD MATRIX / ENV → FILTER FREQ: -63 → 0', extras: [['-100%'], ['0%']] },
    { rule: 'a matrix LFO cell', id: 79, va: 0, vb: 127, row: 'MOD MATRIX / LFO1 → FILTER FREQ: 0 → 127', extras: [['0%'], ['100%']] },
    { rule: 'the scope mode', id: 222, va: 0, vb: 11, row: 'SCOPE / COLOR / SCOPE MODE: NORMAL → RANDOM', extras: [[], []] },
    { rule: 'a drop-down, and a value it lacks', id: 82, va: 10, vb: 30, row: 'TUNING / A4: 440Hz → 30?', extras: [[], []] },
    { rule: 'a check box', id: 136, va: 0, vb: 1, row: 'MIDI / LOCAL MIDI: OFF → ON', extras: [[], []] },
    { rule: 'a range with its own rule', id: 138, va: 1, vb: 12, row: 'MIDI / PB RANGE: 1st → 12st', extras: [[], []] },
    { rule: 'an assignment code', id: 94, va: 1, vb: 87, row: 'ASSIGNMENTS / ENC1: CC15 SENS → 87?', extras: [[], []] },
  ])('$rule', ({ id, va, vb, row, extras }) => {
    // Wave 20 (MORPH mode) everywhere but in the wave case keeps the oscillator A controls out of the way.
    const base = id === 2 ? {} : { 2: 20 };
    const a = image({ ...base, [id]: va });
    const b = image({ ...base, [id]: vb });
    expect(rows(a, b).map((r) => r.replace(/[()]/g, ''))).toEqual([row]);
    const change = soundDiff(a, b).cards[0]?.changes[0];
    expect([change?.a.extras, change?.b.extras]).toEqual(extras);
  });

  it("reads an assignment's MIN and MAX through the parameter it assigns in each sound", () => {
    const pitch = paramIdToCode(3) ?? -1;
    const octave = paramIdToCode(86) ?? -1;
    expect(rows(image({ 94: pitch, 141: 0, 142: 48 }), image({ 94: octave, 141: 4, 142: 4 }))).toEqual([
      'ASSIGNMENTS / ENC1: CC20 A PITCH → CC98 TRK OCT',
      'ASSIGNMENTS / ENC1 MIN: -24st → +2 OCT',
      'ASSIGNMENTS / ENC1 MAX: +24st → +2 OCT',
    ]);
  });

  it("lists the cards in the editor's order", () => {
    const a = image();
    const b = image({ 222: 1, 2: 1, 29: 1, 42: 1, 54: 1, 83: 1, 98: 1 });
    expect(rows(a, b).map((r) => r.split(' / ').slice(0, -1).join(' / '))).toEqual([
      'SCOPE / COLOR', 'OSC A', 'DELAY', 'AMP ADSR', 'MOD MATRIX', 'TUNING', 'ASSIGNMENTS',
    ]);
  });
});

describe('hidden parameters', () => {
  it.each([
    { name: 'MORPH in HARDSYNC mode', a: { 6: 1 }, b: { 6: 9 }, row: 'OSC A / MORPH: (1) → (9)' },
    { name: 'MORPH in MORPH mode', a: { 2: 20, 6: 1 }, b: { 2: 20, 6: 9 }, row: 'OSC A / MORPH: 1 → 9' },
    { name: 'MORPH where only one sound morphs', a: { 6: 1 }, b: { 2: 20, 6: 9 }, row: 'OSC A / MORPH: (1) → 9' },
    { name: 'the delay TIME while synced', a: { 128: 1, 29: 0 }, b: { 128: 1, 29: 127 }, row: 'DELAY / TIME: (10ms) → (1000ms)' },
    { name: 'the delay TIME of a synced REVERSE', a: { 128: 1, 28: 2, 29: 0 }, b: { 128: 1, 28: 2, 29: 127 }, row: 'DELAY / TIME: 10ms → 1000ms' },
    { name: 'a HARDSYNC matrix cell in MORPH mode', a: { 2: 20, 70: 0 }, b: { 2: 20, 70: 127 }, row: 'MOD MATRIX / ADSR → HARDSYNC: (-63) → (+64)' },
    { name: 'the range of an empty assignment', a: { 141: 0 }, b: { 141: 5 }, row: 'ASSIGNMENTS / ENC1 MIN: (0) → (5)' },
    { name: 'the range of an assignment past the table', a: { 94: 87, 141: 0 }, b: { 94: 87, 141: 5 }, row: 'ASSIGNMENTS / ENC1 MIN: (0) → (5)' },
  ])('$name', ({ a, b, row }) => {
    expect(rows(image(a), image(b)).filter((r) => !r.startsWith('OSC A / WAVE'))).toEqual([row]);
  });
});

describe('name, colour and other data', () => {
  it('gives a name that reads differently beside the cards, nothing else', () => {
    const diff = soundDiff(encodeName(image(), 'LEAD'), encodeName(image(), ''));
    expect(diff).toEqual({ cards: [], name: { a: 'LEAD', b: '' }, color: null, otherData: null });
  });

  it('gives a colour that differs as both RGB565 values, nothing else', () => {
    const diff = soundDiff(image({ 220: 0xf8 }), image({ 221: 0x1f }));
    expect(diff).toEqual({ cards: [], name: null, color: { a: 0xf800, b: 0x001f }, otherData: null });
  });

  it('finds nothing between identical sounds', () => {
    const a = encodeName(image({ 2: 33, 17: 90, 220: 7 }), 'SAME');
    expect(noDifferences(soundDiff(a, [...a]))).toBe(true);
    expect(noDifferences(soundDiff(a, image()))).toBe(false);
  });

  it.each([
    { name: 'bytes no parameter names', a: { 8: 1, 12: 2, 255: 3 }, b: {} },
    { name: 'name bytes that read the same (a trailing space against a zero)', a: { 180: 65, 181: 32 }, b: { 180: 65 } },
  ])('sums up $name once as other data', ({ a, b }) => {
    const diff = soundDiff(image(a), image(b));
    expect([diff.cards, diff.name, diff.color]).toEqual([[], null, null]);
    expect(diff.otherData === null ? null : shownText(diff.otherData)).toBe('Other data differs');
  });
});
