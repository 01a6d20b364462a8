// The morph slider's drag: while it moves, the pedal follows through the editor's parameter sender (one request
// in flight, the newest value of each parameter parked); when it is let go and the sender has nothing left, the
// whole morphed sound is written, which also brings the bytes that do not go by param_set, as one undo step.

import type { Scope } from '../common/scope';
import { sendParam, senderEvents, senderIdle, writeSound } from '../editor';
import { type Image, workingImage } from '../preset';
import { ui } from '../state';
import { morphAt, soundChanges } from './morph';

export interface MorphEnds {
  readonly a: Image;
  readonly b: Image;
}

interface Drag {
  // The edit buffer before the drag: where its undo step goes back to.
  readonly from: Image;
  // What the pedal was last sent towards.
  target: Image;
}

function whenIdle(scope: Scope): Promise<void> {
  if (senderIdle()) return Promise.resolve();
  return new Promise((resolve) => {
    const off = scope.add(senderEvents.once('idle', () => {
      resolve();
    }));
    // A disposed scope lets the caller go on to its `live` check.
    scope.add(() => {
      off();
      resolve();
    });
  });
}

export class MorphDrag {
  private drag: Drag | null = null;

  constructor(private readonly scope: Scope) {}

  get dragging(): boolean {
    return this.drag !== null;
  }

  // The slider is at `at` (0..100) and still held.
  move(ends: MorphEnds, at: number): void {
    const buffer = ui.editBuffer;
    if (buffer === null || ui.sampleEditing) return;
    this.drag ??= { from: [...buffer], target: workingImage(buffer, ui.nameOverride) };
    const target = morphAt(ends.a, ends.b, at);
    for (const pair of soundChanges(this.drag.target, target)) sendParam(pair, buffer[pair.id] ?? 0);
    this.drag.target = target;
  }

  // The slider was let go at `at`. False when nothing was written (no drag, the write failed, the panel closed).
  async end(ends: MorphEnds, at: number): Promise<boolean> {
    this.move(ends, at);
    const drag = this.drag;
    if (drag === null) return false;
    await whenIdle(this.scope);
    this.drag = null;
    if (!this.scope.live || ui.editBuffer === null) return false;
    return writeSound({
      image: morphAt(ends.a, ends.b, at),
      taken: null,
      what: 'morph',
      after: { libFile: ui.loadedLibraryFile, name: null },
      dropStaging: false,
      record: 'morph',
      from: drag.from,
    });
  }
}
