import { describe, expect, it } from 'vitest';
import { shownText } from '../../common/text';
import { beforeFirmwareSuffix, changedSlots, firmwareReport, installingVersion, type SlotState } from './firmware-check';

const img = (fill: number): number[] => Array.from({ length: 256 }, () => fill);
const slot = (n: number, exists: boolean, fill: number): SlotState => ({ slot: n, exists, image: img(fill) });

describe('firmware safety net', () => {
  it('names the backup after the version installed, when known', () => {
    expect(beforeFirmwareSuffix('1.4.0')).toBe(' before firmware 1.4.0');
    expect(beforeFirmwareSuffix(null)).toBe(' before firmware update');
  });

  it.each([
    ['nothing changed', [slot(0, true, 1), slot(1, false, 0)], [slot(0, true, 1), slot(1, false, 9)], []],
    ['a byte moved', [slot(0, true, 1), slot(1, true, 2)], [slot(0, true, 1), { slot: 1, exists: true, image: [...img(2).slice(0, 255), 7] }], [1]],
    ['a slot emptied and one filled', [slot(0, true, 1), slot(1, false, 0)], [slot(0, false, 1), slot(1, true, 0)], [0, 1]],
    ['a slot not read back', [slot(0, true, 1), slot(5, true, 1)], [slot(0, true, 1)], [5]],
    ['a slot without an image', [{ slot: 3, exists: true, image: null }], [slot(3, true, 1)], [3]],
  ])('%s', (_what, backedUp, now, changed) => {
    expect(changedSlots(backedUp, now)).toEqual(changed);
  });

  it.each([
    ['vorlane-1.4.0.bin', 'firmware update image', '1.4.0'],
    ['update.bin', 'firmware update image (v1.10.2)', '1.10.2'],
    ['update.bin', 'firmware update image', null],
  ])('%s, %s installs %s', (file, detail, version) => {
    expect(installingVersion(file, detail)).toBe(version);
  });

  it.each([
    [[], 'firmware 1.3.2 → 1.4.0: 128 slots unchanged'],
    [[5, 17], 'firmware 1.3.2 → 1.4.0: slots 005, 017 changed'],
  ])('reports %j', (changed, text) => {
    expect(shownText(firmwareReport('1.3.2', '1.4.0', 128, changed))).toBe(text);
  });
});
