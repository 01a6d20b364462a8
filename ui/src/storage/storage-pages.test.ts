import { describe, expect, it } from 'vitest';

import { DISARMED, press } from '../common/two-press';
import { fwButtons, fwCurrent, fwRow, guideShown } from './firmware';
import type { FwEntry, LocalWavEntry, SlotWavInfo, StorageSlot } from './records';
import { deviceSlotRow, localRow, userWaves } from './slot-rows';
import { storageButtons, tableMethod } from './storage-buttons';

const wav = (fields: Partial<SlotWavInfo> = {}): SlotWavInfo => ({
  file_name: 'loop.wav',
  size: 192044,
  channels: 1,
  sample_rate: 48000,
  bits: 16,
  frames: 96000,
  icmt: null,
  valid: true,
  detail: 'not imported yet (pedal converts after eject)',
  ...fields,
});
const slot = (s: number, w: SlotWavInfo | null, extra: string[] = [], kind: 'table' | 'sample' = 'sample'): StorageSlot => ({
  kind,
  slot: s,
  wav: w,
  extra_files: extra,
});
const local = (fields: Partial<LocalWavEntry> = {}): LocalWavEntry => ({
  file_name: 'pad.wav',
  path: '/lib/samples/pad.wav',
  size: 1,
  modified_ms: 0,
  channels: 1,
  sample_rate: 48000,
  bits: 16,
  frames: 96000,
  importable: true,
  note: 'ok',
  f0: null,
  converted: false,
  ...fields,
});

describe('device slot rows', () => {
  it.each([
    {
      name: 'a sample with pitch metadata shows note and duration (halved rate)',
      s: slot(3, wav({ icmt: '0,95999,440.00', detail: 'imported (f0 440.00Hz)' })),
      want: { label: 'SAMPLE3 (93)', file: 'loop.wav', detail: { text: 'A4 · 4.0s', error: false } },
    },
    {
      name: 'a sample without metadata shows the core detail',
      s: slot(10, wav()),
      want: { label: 'SAMPLE10 (100)', detail: { text: 'not imported yet (pedal converts after eject)' } },
    },
    {
      name: 'a pitch too low for a note name falls back to the core detail',
      s: slot(1, wav({ icmt: '0,9,0.5', detail: 'd' })),
      want: { detail: { text: 'd', error: false } },
    },
    {
      name: 'a table never shows a note',
      s: slot(4, wav({ icmt: '0,8191,440', frames: 8192, detail: '64×128' }), [], 'table'),
      want: { label: 'TABLE4 (84)', detail: { text: '64×128' } },
    },
    {
      name: 'a rejected file',
      s: slot(2, wav({ valid: false, detail: 'not 16-bit mono PCM' })),
      want: { detail: { text: { key: 'sto.rejected', args: { detail: 'not 16-bit mono PCM' } }, error: true } },
    },
    {
      name: 'an empty slot',
      s: slot(5, null),
      want: { file: '(empty)', detail: null, extra: null },
    },
  ])('$name', ({ s, want }) => {
    expect(deviceSlotRow(s)).toMatchObject(want);
  });

  it('gives the format in the tooltip and warns of extra files', () => {
    const row = deviceSlotRow(slot(6, null, ['._a.wav', 'b.wav']));
    expect(row.extra).toEqual({ key: 'sto.extra_files', args: { names: '._a.wav, b.wav' } });
    expect(deviceSlotRow(slot(6, wav({ detail: 'x' }))).detail?.title).toBe('48000Hz 16bit 1ch 96000smp — x');
  });

  it('stores the ten file names for the previews', () => {
    expect(userWaves([slot(1, wav()), slot(2, null), slot(10, wav({ file_name: 'z.wav' }))])).toEqual([
      'loop.wav',
      ...Array<null>(8).fill(null),
      'z.wav',
    ]);
  });
});

describe('library rows', () => {
  it('describes importable files and explains the others', () => {
    expect(localRow('sample', local({ f0: 220 })).detail).toEqual({
      text: 'A3 · 4.0s',
      error: false,
      title: '48000Hz 16bit 1ch 96000smp — ok',
    });
    expect(localRow('table', local({ importable: false, note: 'too short' })).detail).toMatchObject({
      text: { key: 'sto.cant_import', args: { note: 'too short' } },
      error: true,
    });
  });
});

describe('storage buttons', () => {
  const sel = slot(3, null, ['stray.wav']);
  const base = { kind: 'sample' as const, importArmed: DISARMED, deleteArmed: DISARMED };

  it.each([
    { name: 'nothing selected', s: { sel: null, selLocal: null }, want: [false, false, false, null] },
    { name: 'a slot with only a stray file can be deleted', s: { sel, selLocal: null }, want: [false, false, true, null] },
    { name: 'an empty slot', s: { sel: slot(3, null), selLocal: null }, want: [false, false, false, null] },
    {
      name: 'a WAV slot and an importable file',
      s: { sel: slot(3, wav()), selLocal: local() },
      want: [true, true, true, 'sto.note.place'],
    },
    {
      name: 'a file the core cannot import',
      s: { sel: slot(3, wav()), selLocal: local({ importable: false }) },
      want: [true, false, true, null],
    },
    {
      name: 'import armed',
      s: { sel: slot(3, wav()), selLocal: local(), importArmed: 1000 },
      want: [true, true, true, 'confirm.replace'],
    },
    {
      name: 'delete armed after import',
      s: { sel: slot(3, wav()), selLocal: local(), importArmed: 900, deleteArmed: 1000 },
      want: [true, true, true, 'sto.note.delete'],
    },
    {
      name: 'armed long ago',
      s: { sel: slot(3, wav()), selLocal: local(), importArmed: -5000 },
      want: [true, true, true, 'sto.note.place'],
    },
  ])('$name', ({ s, want }) => {
    const b = storageButtons({ ...base, ...s }, 1000);
    const note = b.note === null || typeof b.note === 'string' ? b.note : b.note.key;
    expect([b.toLibrary, b.toSlot, b.del, note]).toEqual(want);
  });

  it('names the slot in the notes', () => {
    const armed = storageButtons({ ...base, sel: slot(3, wav()), selLocal: local(), importArmed: 0 }, 10);
    expect([armed.note, armed.warn]).toEqual([{ key: 'confirm.replace', args: { label: 'SAMPLE3' } }, true]);
    const place = storageButtons({ ...base, sel: slot(3, wav()), selLocal: local() }, 10);
    expect([place.note, place.warn]).toEqual([{ key: 'sto.note.place', args: { name: 'pad.wav', slot: 'SAMPLE3' } }, false]);
  });

  it('says that a long sample is cut, before placing it and when arming', () => {
    const long = local({ sample_rate: 44100, frames: 10_500_000, note: 'normalized・decimated 1/2 (FIR)・trimmed to first 172032 samples・f0 110.00Hz' });
    const place = storageButtons({ ...base, sel: slot(3, wav()), selLocal: long }, 10);
    expect(place.note).toEqual({ key: 'sto.note.place_kept', args: { name: 'pad.wav', slot: 'SAMPLE3', kept: '7.8s' } });
    const armed = storageButtons({ ...base, sel: slot(3, wav()), selLocal: long, importArmed: 0 }, 10);
    expect(armed.note).toEqual({ key: 'confirm.replace_kept', args: { label: 'SAMPLE3', kept: '7.8s' } });
  });

  it.each([
    ['slice', 'slice'],
    ['pitch', 'pitch'],
    ['auto', 'auto'],
    ['fast', 'auto'],
    [null, 'auto'],
  ] as const)('reads the stored method %j as %s', (stored, method) => {
    expect(tableMethod(stored)).toBe(method);
  });
});

describe('firmware page', () => {
  const fw = (fields: Partial<FwEntry>): FwEntry => ({
    file_name: 'fw.bin',
    path: '/lib/firmware/fw.bin',
    size: 524288,
    valid: true,
    detail: 'firmware update image (512 KB)',
    ...fields,
  });

  it('shows sizes in KB, or why an image is invalid', () => {
    expect(fwRow(fw({ size: 1535 })).detail).toBe('1 KB — firmware update image (512 KB)');
    expect(fwRow(fw({ valid: false, detail: 'bad magic' }))).toEqual({
      file: 'fw.bin',
      detail: { key: 'fw.invalid', args: { detail: 'bad magic' } },
      error: true,
    });
  });

  it('takes the version of this connection, else the stored one', () => {
    expect([fwCurrent('1.2.3', '1.0.0'), fwCurrent(null, '1.0.0'), fwCurrent(null, null)]).toEqual([
      { key: 'fw.current', args: { v: '1.2.3' } },
      { key: 'fw.current', args: { v: '1.0.0' } },
      null,
    ]);
  });

  it('keeps "← Firmware" disabled without a valid image and confirms before placing one', () => {
    const none = { installArmed: DISARMED, clearArmed: DISARMED };
    expect(fwButtons({ ...none, selected: fw({ valid: false }) }, 0)).toEqual({ install: false, note: null, warn: false });
    expect(fwButtons({ ...none, selected: fw({}) }, 0).note).toEqual({ key: 'fw.note.place', args: { name: 'fw.bin' } });
    const armed = press(DISARMED, 0).state;
    expect(fwButtons({ ...none, selected: fw({}), installArmed: armed }, 100).note).toEqual({ key: 'confirm.schedule_update' });
    expect(fwButtons({ ...none, selected: null, clearArmed: armed }, 100).note).toEqual({ key: 'confirm.delete_all' });
  });

  it('shows the guide only after an install that succeeded, until Clear or a failed install', () => {
    expect([guideShown('installed'), guideShown('install-failed'), guideShown('cleared')]).toEqual([true, false, false]);
  });
});
