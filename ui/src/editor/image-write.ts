// Whole-image writes of the edit buffer. Where the image was built from the edit buffer (quick fields, Apply,
// Set Default, undo and redo), a knob turned on the pedal, or sent from a control, while the image was on its
// way would be silently undone by it: those newer values are kept and sent again before the edit buffer is read
// back.

import { errorText } from '../error-text';
import { invoke } from '../ipc';
import type { ParamValue } from '../params/param-def';
import type { Image } from '../preset';
import { hooks, log, resync } from '../shell';
import { setEditBuffer, ui } from '../state';
import { mergeNewerValues } from './image-merge';
import { MAX_PAIRS } from './param-sender';
import { noteSent } from './sender';

async function restoreValues(pairs: readonly ParamValue[]): Promise<void> {
  for (let i = 0; i < pairs.length; i += MAX_PAIRS) {
    const chunk = pairs.slice(i, i + MAX_PAIRS);
    noteSent(chunk);
    try {
      await invoke('param_set', { params: chunk });
    } catch (e) {
      // The image is on the pedal; the read-back that follows shows where it stands.
      log(`param_set (keeping the pedal's newer values) failed: ${errorText(e)}`);
      return;
    }
  }
}

// Writes `image` with edit_buffer_write (a failure throws the core's error). `taken`: the edit buffer the
// image was built from, to keep values that changed meanwhile; null writes the image as it is (a sound loaded
// or put back whole). Resolves with the image the pedal now holds, which becomes the edit buffer.
export async function writeImage(image: readonly number[], taken: Image | null): Promise<number[]> {
  await invoke('edit_buffer_write', { vps: image });
  let held = [...image];
  if (taken !== null) {
    const merged = mergeNewerValues(image, taken, ui.editBuffer ?? taken);
    if (merged.restore.length > 0) {
      log(`kept ${merged.restore.length} value(s) changed during the write: ${merged.restore.map((p) => `id=${p.id}→${p.value}`).join(', ')}`);
      await restoreValues(merged.restore);
    }
    held = merged.image;
  }
  setEditBuffer(held, false);
  return held;
}

// The read-back after a whole-image write (no baseline reset). When it fails, the editor shows the image
// written, which is the best knowledge there is.
export async function readBack(reason: string): Promise<void> {
  if ((await resync(false, reason)) !== null) hooks.renderEditor.run();
}
