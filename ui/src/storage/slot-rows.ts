// The rows of the storage page: the drive's ten slots of a kind and the library's WAV files.

import { EMPTY_SLOT } from '../common/slots';
import { keyed, type UiText } from '../common/text';
import { durationText } from './duration';
import { importDescription } from './import-description';
import { noteName, pitchFromComment } from './note-name';
import type { LocalWavEntry, SlotWavInfo, StorageKind, StorageSlot } from './records';

const LABEL: Readonly<Record<StorageKind, string>> = { table: 'TABLE', sample: 'SAMPLE' };
const FIRST_WAVE: Readonly<Record<StorageKind, number>> = { table: 80, sample: 90 };

// "TABLE3", as notes and confirmations name a slot.
export const slotLabel = (kind: StorageKind, slot: number): string => `${LABEL[kind]}${slot}`;

export interface Detail {
  readonly text: UiText;
  readonly error: boolean;
  // The format and the core's detail or note, "48000Hz 16bit 1ch 96000smp — imported (f0 440.00Hz)".
  readonly title: string;
}

interface WavFormat {
  readonly sample_rate: number;
  readonly bits: number;
  readonly channels: number;
  readonly frames: number;
}

const formatTitle = (w: WavFormat, detail: string): string =>
  `${w.sample_rate}Hz ${w.bits}bit ${w.channels}ch ${w.frames}smp — ${detail}`;

export interface DeviceSlotRow {
  readonly slot: number;
  // "TABLE3 (83)", with the pedal's wave number.
  readonly label: string;
  // The WAV's name, or "(empty)".
  readonly file: string;
  readonly detail: Detail | null;
  // sto.extra_files, a warning, when the slot folder holds other WAV files.
  readonly extra: UiText | null;
}

function wavDetail(kind: StorageKind, wav: SlotWavInfo): Detail {
  const title = formatTitle(wav, wav.detail);
  if (!wav.valid) return { text: keyed('sto.rejected', { detail: wav.detail }), error: true, title };
  const note = kind === 'sample' ? noteName(pitchFromComment(wav.icmt)) : null;
  const duration = durationText(wav.frames, wav.sample_rate, false);
  const text = note !== null && duration !== null ? `${note} · ${duration}` : wav.detail;
  return { text, error: false, title };
}

export function deviceSlotRow(s: StorageSlot): DeviceSlotRow {
  return {
    slot: s.slot,
    label: `${slotLabel(s.kind, s.slot)} (${FIRST_WAVE[s.kind] + s.slot})`,
    file: s.wav?.file_name ?? EMPTY_SLOT,
    detail: s.wav ? wavDetail(s.kind, s.wav) : null,
    extra: s.extra_files.length > 0 ? keyed('sto.extra_files', { names: s.extra_files.join(', ') }) : null,
  };
}

export interface LocalRow {
  readonly file: string;
  readonly detail: Detail;
}

export function localRow(kind: StorageKind, e: LocalWavEntry): LocalRow {
  const title = formatTitle(e, e.note);
  const detail = e.importable
    ? { text: importDescription(kind, e), error: false, title }
    : { text: keyed('sto.cant_import', { note: e.note }), error: true, title };
  return { file: e.file_name, detail };
}

// The one row of an empty library list.
export const LOCAL_EMPTY: UiText = keyed('sto.local.empty');

// The slots' file names for the oscillator preview, stored as JSON under this key: slots 1-10, null when empty.
export const userWavesKey = (kind: StorageKind): string => `userWaves.${kind}`;

export function userWaves(slots: readonly StorageSlot[]): (string | null)[] {
  return Array.from({ length: 10 }, (_, i) => slots.find((s) => s.slot === i + 1)?.wav?.file_name ?? null);
}

// What storage_delete_slot removed, for the log.
export const deletedText = (names: readonly string[]): string => (names.length > 0 ? names.join(', ') : EMPTY_SLOT);
