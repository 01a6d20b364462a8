// Whole-image writes of the edit buffer. Where the image was built from the edit buffer (quick fields, Apply,
// Set Default, undo and redo), a knob turned on the pedal, or sent from a control, while the image was on its
// way would be silently undone by it: those newer values are kept and sent again before the edit buffer is read
// back.

import { errorText } from '../error-text';
import { invoke } from '../ipc';
import type { ParamValue } from '../params/param-def';
import type { Image } from '../preset';
import { ensureKnown, hooks, log, needsReadBack, readBackEditBuffer, reportFailure, resync } from '../shell';
import { batch, setBufferWrittenByUi, setEditBuffer, setLoadedLibraryFile, setNameOverride, ui } from '../state';
import type { BufferLabel, BufferMeta } from './history';
import { currentMeta, recordBufferWrite } from './history-store';
import { mergeNewerValues } from './image-merge';
import { MAX_PAIRS } from './param-sender';
import { noteSent } from './sender';
import { discardStaging } from './staging';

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

// A whole-image write that failed, after the edit buffer was read back (`readBack`) or could not be.
export class WriteFailure extends Error {
  constructor(
    message: string,
    readonly readBack: boolean,
  ) {
    super(message);
  }
}

// For the status line: whether the screen shows what the pedal holds after the failure.
export const failureContext = (e: unknown): { readBack: boolean } => ({ readBack: e instanceof WriteFailure && e.readBack });

// Writes `image` with edit_buffer_write. A failure throws a WriteFailure with the core's text, once the edit
// buffer was read back (the write may have been taken even so). `taken`: the edit buffer the image was built
// from, to keep values that changed meanwhile; null writes the image as it is (a sound loaded or put back
// whole). Resolves with the image the pedal now holds, which becomes the edit buffer.
export async function writeImage(image: readonly number[], taken: Image | null): Promise<number[]> {
  if (!(await ensureKnown())) throw new WriteFailure("the pedal's state could not be read first", false);
  try {
    await invoke('edit_buffer_write', { vps: image });
  } catch (e) {
    const text = errorText(e);
    throw new WriteFailure(text, needsReadBack(text) && (await readBackEditBuffer()));
  }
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

// A whole sound put into the edit buffer by the interface: a library entry loaded, the default patch, the sound
// before an audition written back, an undo or redo of such a write.
export interface SoundWrite {
  // null: nothing to write, only the library file and the typed name change.
  readonly image: readonly number[] | null;
  // The edit buffer the image was built from (see writeImage); null writes it as it is.
  readonly taken: Image | null;
  // For the failure text and the read-back: "load", "set default", "undo".
  readonly what: string;
  // The library file and typed name the sound has once written.
  readonly after: BufferMeta;
  // Staged UTIL changes were made against the sound this one replaces.
  readonly dropStaging: boolean;
  // The undo step this write is; null when it is none (an undo itself, an audition's write-back).
  readonly record: BufferLabel | null;
  // Where the undo step starts when the pedal already moved towards the image live (a morph drag): the edit
  // buffer before that; absent, the edit buffer as the write begins.
  readonly from?: Image;
}

// Writes the image, then marks the buffer as the interface's, names its file, records the step and reads the
// buffer back. False when the write failed (reported on the status line); nothing else changed then.
export async function writeSound(w: SoundWrite): Promise<boolean> {
  const before = w.from ?? ui.editBuffer;
  const metaBefore = currentMeta();
  let held = before;
  if (w.image !== null) {
    try {
      held = await writeImage(w.image, w.taken);
    } catch (e) {
      reportFailure(`edit_buffer_write (${w.what}) failed: ${errorText(e)}`, failureContext(e));
      return false;
    }
  }
  if (w.dropStaging) discardStaging();
  batch(() => {
    setBufferWrittenByUi();
    setLoadedLibraryFile(w.after.libFile);
    setNameOverride(w.after.name);
  });
  if (w.record !== null && before !== null && held !== null) recordBufferWrite(w.record, before, held, metaBefore, w.after);
  await readBack(w.what);
  return true;
}
