import { describe, expect, it } from 'vitest';

import { IMAGE_SIZE } from './image-diff';
import { mergeNewerValues } from './image-merge';

const image = (bytes: Partial<Record<number, number>> = {}): number[] =>
  Array.from({ length: IMAGE_SIZE }, (_, i) => bytes[i] ?? 0);

describe('merge of newer pedal values into a written image', () => {
  it.each([
    { name: 'nothing changed meanwhile', taken: { 17: 5 }, now: { 17: 5 }, restore: [] },
    { name: 'a knob turned on the pedal', taken: { 17: 5 }, now: { 17: 90 }, restore: [{ id: 17, value: 90 }] },
    { name: 'a newer value equal to the written one', taken: { 220: 1 }, now: { 220: 9 }, restore: [] },
    { name: 'several knobs', taken: {}, now: { 3: 30, 200: 4 }, restore: [{ id: 3, value: 30 }, { id: 200, value: 4 }] },
  ])('$name', ({ taken, now, restore }) => {
    const written = image({ 220: 9, 221: 9, 17: 5 });
    const merged = mergeNewerValues(written, image(taken), image(now));
    expect(merged.restore).toEqual(restore);
    expect(merged.image).toEqual(image({ 220: 9, 221: 9, 17: 5, ...Object.fromEntries(restore.map((p) => [p.id, p.value])) }));
  });
});
