// The EDIT page's notes, and its face for the editor's own styles: #editor carries data-view (offline,
// storage, standby, sample or normal), so the cards can dim or hide without asking the frame.

import { byId } from '../dom';
import { type UiState, onUiChange, ui } from '../state';
import { type EditorView, editorView } from './editor-view';

const NOTES: readonly { id: string; view: EditorView }[] = [
  { id: 'editor-offline-note', view: 'offline' },
  { id: 'editor-storage-note', view: 'storage' },
  { id: 'standby-note', view: 'standby' },
  { id: 'sample-note', view: 'sample' },
];

function refresh(s: UiState): void {
  const view = editorView(s);
  const editor = byId('editor', HTMLElement);
  if (editor.dataset.view !== view) editor.dataset.view = view;
  for (const note of NOTES) byId(note.id, HTMLDivElement).hidden = note.view !== view;
}

export function wireEditorNotes(): void {
  onUiChange(refresh);
  refresh(ui);
}
