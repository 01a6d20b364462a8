import { beforeEach, describe, expect, it } from 'vitest';

import { decodeStatus } from './common/status-bits';
import {
  applyStatus,
  batch,
  onSlotChange,
  onUiChange,
  resetDeviceState,
  setBankAssign,
  setCurrentSlot,
  setDeviceInfo,
  setEditBuffer,
  setEditBytes,
  setGlobalSettings,
  setNameOverride,
  setSlotImage,
  setSlotMeta,
  setSlotWritten,
  ui,
} from './state';

const image = (fill: number): number[] => Array<number>(256).fill(fill);

beforeEach(() => {
  resetDeviceState();
});

describe('the interface state', () => {
  it('resets the baseline and the typed name only when asked', () => {
    setEditBuffer(image(1), true);
    setNameOverride('TYPED');
    setEditBuffer(image(2), false);
    expect(ui.baseline).toEqual(image(1));
    expect(ui.nameOverride).toBe('TYPED');
    setEditBuffer(image(3), true);
    expect(ui.baseline).toEqual(image(3));
    expect(ui.nameOverride).toBeNull();
  });

  it('keeps its own copies of the images it is given', () => {
    const given = image(5);
    setEditBuffer(given, true);
    given[0] = 99;
    expect(ui.editBuffer?.[0]).toBe(5);
    setEditBytes([[0, 7], [300, 1]]);
    expect(ui.editBuffer?.[0]).toBe(7);
    expect(ui.editBuffer).toHaveLength(256);
    expect(ui.baseline?.[0]).toBe(5);
  });

  it('marks the pedal engaged since connect only when seen engaged while synced', () => {
    applyStatus(decodeStatus(0x80)); // engaged, not synced
    expect(ui.engagedSinceConnect).toBe(false);
    setEditBuffer(image(0), true);
    applyStatus(decodeStatus(0x88)); // sample editing
    expect(ui.engagedSinceConnect).toBe(false);
    applyStatus(decodeStatus(0x84)); // bypassed
    expect(ui.engagedSinceConnect).toBe(false);
    applyStatus(decodeStatus(0x81));
    expect(ui.engagedSinceConnect).toBe(true);
  });

  it('says which status bits changed', () => {
    expect(applyStatus(decodeStatus(0x81))).toEqual({ footswitch: true, bypassed: false, sampleEditing: false });
    expect(applyStatus(decodeStatus(0x85))).toEqual({ footswitch: false, bypassed: true, sampleEditing: false });
    expect(applyStatus(decodeStatus(0x0d))).toEqual({ footswitch: true, bypassed: true, sampleEditing: false });
  });

  it('forgets everything learnt from the pedal on reset', () => {
    setEditBuffer(image(1), true);
    setNameOverride('X');
    setCurrentSlot(4);
    setGlobalSettings(new Map([[256, 1]]));
    setBankAssign({ current_bank: 1, assigns: [0, 1, 2, 3, 4, 5, 6, 7, 8] });
    applyStatus(decodeStatus(0x8e));
    resetDeviceState();
    expect(ui).toMatchObject({
      editBuffer: null,
      baseline: null,
      nameOverride: null,
      currentSlot: null,
      globalSettings: null,
      bankAssign: null,
      activeFootswitch: null,
      bypassed: false,
      sampleEditing: false,
      engagedSinceConnect: false,
      bufferWrittenByUi: false,
    });
  });

  it.each([
    { cap: 0, can: 0, diag: null },
    { cap: 3, can: 0, diag: { cap: 3, can: 0 } },
    { cap: 0, can: 1, diag: { cap: 0, can: 1 } },
  ])('keeps the self-check counters $cap and $can for the DIAG tooltip', ({ cap, can, diag }) => {
    const info = { protocol_version: 1, fw_major: 1, fw_minor: 2, fw_patch: 3, build_flags: 0, product_id: 0x5750 };
    setDeviceInfo({ ...info, capture_anomalies: cap, axi_canary_trips: can });
    expect(ui.diag).toEqual(diag);
    resetDeviceState();
    expect(ui.diag).toBeNull();
  });

  it('tells its listeners once per batch', () => {
    let calls = 0;
    const stop = onUiChange(() => calls++);
    batch(() => {
      setCurrentSlot(1);
      setCurrentSlot(2);
    });
    expect(calls).toBe(1);
    setCurrentSlot(3);
    expect(calls).toBe(2);
    stop();
    setCurrentSlot(4);
    expect(calls).toBe(2);
  });
});

describe("the pedal's slots in the state", () => {
  const meta = (slot: number, name: string) => ({ slot, exists: true, name, color: 0 });

  // Each step, then the slots whose event it sent and what is known afterwards.
  const steps: readonly {
    readonly what: string;
    readonly step: () => void;
    readonly events: readonly number[];
    readonly metas: readonly number[];
    readonly images: readonly number[];
  }[] = [
    {
      what: 'a meta read',
      step: () => {
        setSlotMeta(4, meta(4, 'LEAD'));
      },
      events: [4],
      metas: [1, 2, 4],
      images: [2],
    },
    {
      what: 'an image read',
      step: () => {
        setSlotImage(1, image(9));
      },
      events: [1],
      metas: [1, 2],
      images: [1, 2],
    },
    {
      what: 'a written slot with its new meta',
      step: () => {
        setSlotWritten(2, meta(2, 'NEW'));
      },
      events: [2],
      metas: [1, 2],
      images: [],
    },
    {
      what: 'a written slot, meta not yet read',
      step: () => {
        setSlotWritten(2, null);
      },
      events: [2],
      metas: [1, 2],
      images: [],
    },
    { what: 'a reset', step: resetDeviceState, events: [1, 2], metas: [], images: [] },
  ];

  it.each(steps)('$what tells the slots it changed and keeps the rest', ({ step, events, metas, images }) => {
    setSlotMeta(1, meta(1, 'PAD'));
    setSlotMeta(2, meta(2, 'BASS'));
    setSlotImage(2, image(3));
    const heard: number[] = [];
    const stop = onSlotChange((slot) => heard.push(slot));
    step();
    stop();
    expect(heard).toEqual(events);
    expect([...ui.slotMetas.keys()].sort()).toEqual(metas);
    expect([...ui.slotImages.keys()].sort()).toEqual(images);
  });

  it('keeps a copy of an image, and the meta a written slot was given', () => {
    const read = image(5);
    setSlotImage(7, read);
    read[0] = 99;
    expect(ui.slotImages.get(7)?.[0]).toBe(5);
    setSlotMeta(7, meta(7, 'OLD'));
    setSlotWritten(7, meta(7, 'NEW'));
    expect(ui.slotMetas.get(7)?.name).toBe('NEW');
    expect(ui.slotImages.has(7)).toBe(false);
  });
});
