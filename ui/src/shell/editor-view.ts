// Which face the EDIT page shows for the interface state.

import type { UiState } from '../state';

// offline: no edit buffer; storage: the drive is mounted (replaces the offline note); sample: the pedal is in
// its sample-editing screen; standby: synced but bypassed with nothing recalled or written since connect.
export type EditorView = 'offline' | 'storage' | 'standby' | 'sample' | 'normal';

type ViewInputs = Pick<
  UiState,
  'mountedDrive' | 'editBuffer' | 'sampleEditing' | 'bypassed' | 'currentSlot' | 'bufferWrittenByUi' | 'engagedSinceConnect'
>;

export function editorView(s: ViewInputs): EditorView {
  if (s.mountedDrive !== null) return 'storage';
  if (s.editBuffer === null) return 'offline';
  if (s.sampleEditing) return 'sample';
  if (s.bypassed && s.currentSlot === null && !s.bufferWrittenByUi && !s.engagedSinceConnect) return 'standby';
  return 'normal';
}
