import { describe, expect, it } from 'vitest';

import { compareFrom, compareSwap, showsReference } from './ab-compare';
import { EMPTY_HISTORY, recordBuffer, takeStep } from './history';
import { IMAGE_SIZE } from './image-diff';
import { planStep } from './undo-step';

const image = (bytes: Partial<Record<number, number>> = {}): number[] =>
  Array.from({ length: IMAGE_SIZE }, (_, i) => bytes[i] ?? 0);
const META = { libFile: null, name: null };

describe('A/B compare', () => {
  const saved = image({ 17: 10 });
  const edited = image({ 17: 99 });

  it('swaps to the reference and back to the edited sound', () => {
    const start = compareFrom(saved);
    expect(compareSwap(start, saved)).toBeNull();
    const toA = compareSwap(start, edited);
    expect(toA?.image).toEqual(saved);
    const toB = toA && compareSwap(toA.compare, saved);
    expect(toB?.image).toEqual(edited);
  });

  it('is one undoable step, after which the edited side shows again', () => {
    const toA = compareSwap(compareFrom(saved), edited);
    if (!toA) throw new Error('expected a swap');
    const h = recordBuffer(EMPTY_HISTORY, 'compare', edited, toA.image, META, META, 0);
    const step = takeStep(h, 'undo');
    const action = step && planStep(step.step.entry, 'undo', toA.image, META);
    expect(action).toEqual({ kind: 'buffer', image: edited, meta: META });
    expect(showsReference(toA.compare, edited)).toBe(false);
  });

  it('makes an edit made on the reference the new edited side', () => {
    const toA = compareSwap(compareFrom(saved), edited);
    const tweaked = image({ 17: 11 });
    const again = toA && compareSwap(toA.compare, tweaked);
    expect([again?.image, again?.compare.edited]).toEqual([saved, tweaked]);
  });
});
