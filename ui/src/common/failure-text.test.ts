import { describe, expect, it } from 'vitest';

import { type FailureContext, failureSentence } from './failure-text';

interface Case {
  readonly text: string;
  readonly context?: FailureContext;
  readonly sentence: string;
}

// The texts as the core and the callers put them together.
const CASES: readonly Case[] = [
  {
    text: 'preset_write (slot 0) failed: device returned StorageError',
    context: { op: 'save', slot: 0 },
    sentence: 'Could not save to slot 000 — the pedal reported a storage error.',
  },
  {
    text: 'preset_write (slot 42) failed: device returned StorageError',
    context: { op: 'save', slot: 42 },
    sentence: 'Could not save to slot 042 — the pedal reported a storage error.',
  },
  {
    text: 'preset_write failed: device returned StorageError',
    sentence: 'The pedal reported a storage error: it could not store what was sent.',
  },
  { text: 'bank_assign_write failed: device returned Busy', sentence: 'The pedal was busy and did not do it. Try again in a moment.' },
  { text: 'param_set (apply) failed: device returned BadArg', sentence: 'The pedal refused the request: a value was out of its range.' },
  { text: 'edit_buffer_write (load) failed: device returned CrcError', sentence: 'The pedal received damaged data and refused it. Try again.' },
  { text: 'engage_ctrl failed: device returned Unsupported', sentence: "The pedal's firmware does not support this." },
  { text: 'preset_recall failed: device returned Unknown(9)', sentence: 'The pedal reported an error this app does not know.' },
  {
    text: 'param_set (cell) failed: no response to request 0x20 (SEQ 137) within 500ms',
    sentence: 'The pedal did not answer in time.',
  },
  {
    text: 'preset_write (slot 3) failed: no response to request 0x12 (SEQ 4) within 3s',
    context: { op: 'save', slot: 3 },
    sentence: 'The pedal did not answer in time.',
  },
  {
    text: 'param_set (cell) failed: no response to request 0x20 (SEQ 9) within 500ms',
    context: { readBack: true },
    sentence: 'The pedal did not answer in time. Its value was read back: the screen shows what the pedal holds.',
  },
  {
    text: 'preset_write (slot 3) failed: device returned StorageError',
    context: { op: 'save', slot: 3, readBack: true },
    sentence: 'Could not save to slot 003 — the pedal reported a storage error. Its value was read back: the screen shows what the pedal holds.',
  },
  // A text no kind knows still says what the screen shows.
  {
    text: 'bank_assign_write failed: something new',
    context: { readBack: true },
    sentence: 'Its value was read back: the screen shows what the pedal holds.',
  },
  {
    text: 'screen_capture failed: response to request 0x3F (SEQ 3) arrived incomplete: chunk 9 of 565 missing',
    sentence: "The pedal's answer arrived incomplete. Try again.",
  },
  { text: 'backup failed: PRESET_READ response too short: 58 < 260', sentence: "The pedal's answer arrived incomplete. Try again." },
  { text: 'param_get failed: malformed PARAM_GET response', sentence: "The pedal's answer arrived incomplete. Try again." },
  {
    text: 'backup failed: vps CRC mismatch: device 0x1234, computed 0xBEEF',
    sentence: 'The preset read from the pedal failed its checksum, so it was not used. Try again.',
  },
  { text: 'preset_recall failed: not connected', sentence: 'The pedal is not connected. Press Connect, then try again.' },
  { text: 'not connected', sentence: 'The pedal is not connected. Press Connect, then try again.' },
  { text: 'backup failed: I/O thread is gone', sentence: 'The pedal is not connected. Press Connect, then try again.' },
  {
    text: 'backup failed: I/O thread is gone',
    context: { op: 'backup' },
    sentence: 'Backup stopped: the pedal was disconnected. Nothing was written.',
  },
  {
    text: 'backup failed: not connected',
    context: { op: 'backup' },
    sentence: 'Backup stopped: the pedal was disconnected. Nothing was written.',
  },
  {
    text: 'connect failed: failed to open device: /dev/hidraw3: Permission denied — this user may not use the pedal: install …',
    sentence: "This user may not open the pedal: install the app's udev rule, then unplug the pedal and plug it in again.",
  },
  {
    text: 'connect failed: failed to open device: hid_open_path: device not found',
    sentence: 'Could not open the pedal. Check the cable, then press Connect again.',
  },
  {
    text: 'VORLANE drive is not mounted',
    sentence: "The pedal's drive is not mounted. Switch the pedal to storage mode first.",
  },
  { text: 'invalid: bad magic (99 66 C3 7C ≠ 87 77 EF FC)', sentence: 'This file is not VORLANE firmware.' },
  { text: 'shorter than 8-byte header + payload', sentence: 'This file is not VORLANE firmware.' },
  { text: 'unknown type nibble 0xE (F=firmware / D=NOR data)', sentence: 'This file is not VORLANE firmware.' },
  {
    text: 'payload 1966081 bytes exceeds the app area limit (1966080)',
    sentence: "This firmware image is larger than the pedal's program area: it is not for this pedal.",
  },
  { text: 'NOR target 0x01234000 is not on a 64KB boundary', sentence: "This data image does not fit the pedal's memory: it is not for this pedal." },
  { text: 'NOR payload 65537 is not a multiple of 64KB', sentence: "This data image does not fit the pedal's memory: it is not for this pedal." },
  {
    text: 'NOR target 0x01670000 + 131072 overlaps the FAT area (0x01680000)',
    sentence: "This data image does not fit the pedal's memory: it is not for this pedal.",
  },
  {
    text: 'sha256 mismatch (sidecar 0123abcd… ≠ file 89abcdef…)',
    sentence: 'The file does not match its .sha256 checksum: it may be damaged or incomplete. Download it again.',
  },
  { text: 'bad .sha256 sidecar (expected 64 hex chars first)', sentence: 'The .sha256 file beside the image holds no valid checksum.' },
  { text: 'file must be inside the library folder', sentence: 'Only files inside the library folder can be used here.' },
  {
    text: 'verify mismatch near offset 4096 (removed the broken file — try again)',
    sentence: 'The drive did not read back what was written, so the broken file was removed. Try again.',
  },
  { text: 'library_save failed: Permission denied (os error 13)', sentence: 'This user may not read or change that file or folder.' },
  { text: 'remove failed: Operation not permitted (os error 1)', sentence: 'This user may not read or change that file or folder.' },
  {
    text: 'read failed: No such file or directory (os error 2)',
    sentence: 'A file or folder was not found: it may have been moved or deleted.',
  },
  { text: 'read-back failed: Input/output error (os error 5)', sentence: 'The disk or drive reported a read or write error.' },
  { text: 'create backup dir failed: File exists (os error 17)', sentence: 'A file or folder of that name is already there.' },
  { text: 'write slot000_A.vps failed: No space left on device (os error 28)', sentence: 'The disk or drive is full.' },
  { text: 'mkdir Firmware failed: Read-only file system (os error 30)', sentence: 'The disk or drive is read-only.' },
];

// Texts no kind knows: they keep showing as they are, with no sentence before them.
const UNKNOWN: readonly string[] = [
  'app update failed: the update server answered "x/package" with HTTP status 404',
  'read-back failed: unexpected end of file',
  'write failed: Too many links (os error 31)',
  'already connected',
  'disconnect failed: this is not connected anywhere',
  'device returned Okay',
  'no response to request 0x20 within 500ms',
  '',
];

describe('failureSentence', () => {
  it.each(CASES)('$text → $sentence', ({ text, context, sentence }) => {
    expect(failureSentence(text, context)).toBe(sentence);
  });

  it.each(UNKNOWN)('leaves %j to the core', (text) => {
    expect(failureSentence(text)).toBeNull();
  });
});
