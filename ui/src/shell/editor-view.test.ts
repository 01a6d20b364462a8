import { expect, it } from 'vitest';

import { type EditorView, editorView } from './editor-view';

type Inputs = Parameters<typeof editorView>[0];

const synced: Inputs = {
  mountedDrive: null,
  editBuffer: Array<number>(256).fill(0),
  sampleEditing: false,
  bypassed: false,
  currentSlot: null,
  bufferWrittenByUi: false,
  engagedSinceConnect: false,
};

it.each<{ name: string; change: Partial<Inputs>; view: EditorView }>([
  { name: 'engaged and synced', change: {}, view: 'normal' },
  { name: 'no edit buffer', change: { editBuffer: null }, view: 'offline' },
  { name: 'the drive mounted, over offline', change: { editBuffer: null, mountedDrive: '/media/VORLANE' }, view: 'storage' },
  { name: 'bypassed, nothing recalled', change: { bypassed: true }, view: 'standby' },
  { name: 'bypassed with a slot recalled', change: { bypassed: true, currentSlot: 3 }, view: 'normal' },
  { name: 'bypassed after a buffer write', change: { bypassed: true, bufferWrittenByUi: true }, view: 'normal' },
  { name: 'bypassed after being engaged', change: { bypassed: true, engagedSinceConnect: true }, view: 'normal' },
  { name: 'sample editing, over standby', change: { bypassed: true, sampleEditing: true }, view: 'sample' },
  { name: 'sample editing without a buffer', change: { editBuffer: null, sampleEditing: true }, view: 'offline' },
])('$name: $view', ({ change, view }) => {
  expect(editorView({ ...synced, ...change })).toBe(view);
});
