// The developer drawer's screen capture: the pedal's own screen, plainly expanded, and its PNG in Downloads.
// A developer tool, so its texts are not translated.

import type { Scope } from '../common/scope';
import { isNumberList } from '../common/record';
import { byId } from '../dom';
import { errorText } from '../error-text';
import { invoke } from '../ipc';
import { log, reportFailure } from '../shell';
import { context2d } from './frame-canvas';
import { CAPTURE_BYTES, captureName, decodeCapture } from './screen-capture';
import { FB_SIZE } from '../common/frame-buffer';

function pngBytes(canvas: HTMLCanvasElement): Promise<number[]> {
  return new Promise((resolve, reject) => {
    canvas.toBlob((blob) => {
      if (!blob) {
        reject(new Error('the capture could not be encoded as PNG'));
        return;
      }
      blob.arrayBuffer().then((buffer) => {
        resolve(Array.from(new Uint8Array(buffer)));
      }, reject);
    }, 'image/png');
  });
}

const captureBytes = (value: unknown): readonly number[] | null => (isNumberList(value) ? value : null);

export function wireCaptureView(page: Scope): void {
  const canvas = byId('cap-canvas', HTMLCanvasElement);
  const status = byId('screen-capture-status', HTMLSpanElement);
  const captureButton = byId('screen-capture', HTMLButtonElement);
  const saveButton = byId('screen-save', HTMLButtonElement);
  const ctx = context2d(canvas);
  const image = ctx.createImageData(FB_SIZE, FB_SIZE);
  const words = new Uint32Array(image.data.buffer);
  let captured = false;

  page.listen(captureButton, 'click', () => {
    captureButton.disabled = true;
    status.textContent = 'capturing… (the pedal screen pauses for about 0.6 s)';
    const started = performance.now();
    invoke('screen_capture')
      .then((result) => {
        const bytes = captureBytes(result);
        if (!bytes || !decodeCapture(bytes, words)) {
          throw new Error(`screen capture of ${bytes?.length ?? 0} bytes, expected ${CAPTURE_BYTES}`);
        }
        ctx.putImageData(image, 0, 0);
        captured = true;
        status.textContent = `OK (${Math.round(performance.now() - started)}ms)`;
      })
      .catch((e: unknown) => {
        status.textContent = 'failed';
        reportFailure(`screen_capture failed: ${errorText(e)}`);
      })
      .finally(() => {
        captureButton.disabled = false;
      });
  });

  page.listen(saveButton, 'click', () => {
    if (!captured) {
      log('no screen capture to save: take a capture first');
      return;
    }
    saveButton.disabled = true;
    pngBytes(canvas)
      .then((png) => invoke('save_capture_png', { png, name: captureName(new Date()) }))
      .then((path) => {
        log(`screen capture saved: ${typeof path === 'string' ? path : String(path)}`);
      })
      .catch((e: unknown) => {
        reportFailure(`save_capture_png failed: ${errorText(e)}`);
      })
      .finally(() => {
        saveButton.disabled = false;
      });
  });
}
