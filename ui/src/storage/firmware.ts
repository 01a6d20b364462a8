// The FIRMWARE page: image rows, the pedal's version in the head, the action note and the install guide.

import { keyed, type UiText } from '../common/text';
import { armedShowing, type TwoPress } from '../common/two-press';
import type { FwEntry } from './records';

export interface FwRow {
  readonly file: string;
  // "1024 KB — firmware update image (…)", or fw.invalid in error colour.
  readonly detail: UiText;
  readonly error: boolean;
}

export function fwRow(e: FwEntry): FwRow {
  if (!e.valid) return { file: e.file_name, detail: keyed('fw.invalid', { detail: e.detail }), error: true };
  return { file: e.file_name, detail: `${Math.round(e.size / 1024)} KB — ${e.detail}`, error: false };
}

export const FW_DEVICE_EMPTY: UiText = keyed('fw.device.empty');
export const FW_LOCAL_EMPTY: UiText = keyed('fw.local.empty');

// `connected`: the version of this connection's device info; `stored`: hid.lastFw. Nothing shown without either.
export function fwCurrent(connected: string | null, stored: string | null): UiText | null {
  const v = connected ?? stored;
  return v === null ? null : keyed('fw.current', { v });
}

export interface FwSelection {
  readonly selected: FwEntry | null;
  readonly installArmed: TwoPress;
  readonly clearArmed: TwoPress;
}

export interface FwButtons {
  readonly install: boolean;
  readonly note: UiText | null;
  readonly warn: boolean;
}

export function fwButtons(s: FwSelection, now: number): FwButtons {
  const install = s.selected?.valid === true;
  const armed = armedShowing({ install: s.installArmed, clear: s.clearArmed }, now);
  if (armed === 'install') return { install, note: keyed('confirm.schedule_update'), warn: true };
  if (armed === 'clear') return { install, note: keyed('confirm.delete_all'), warn: true };
  const note = s.selected && install ? keyed('fw.note.place', { name: s.selected.file_name }) : null;
  return { install, note, warn: false };
}

// The guide ("Ready. Press Eject…") shows once an image was placed and stays until Clear removes the images.
// A failed install hides it too: it may have removed the images that were there before it failed.
export type FwGuideEvent = 'installed' | 'install-failed' | 'cleared';

export const guideShown = (event: FwGuideEvent): boolean => event === 'installed';

export const FW_GUIDE_TEXT: UiText = keyed('fw.scheduled');
