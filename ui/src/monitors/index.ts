// The EDIT page's live pictures of the sound: the monitor panels, the oscillator previews and the PLAY icon.
// They read the edit buffer as the interface state holds it; telemetry frames are drawn once per animation
// frame, the newest only, and nothing is drawn while the page cannot be seen.

import { Scope } from '../common/scope';
import { createFrameQueue } from '../common/frame-queue';
import { countDraw, editPageLive } from '../on-screen';
import { pictureCanvas } from '../mirror';
import { hooks } from '../shell';
import { onUiChange, ui } from '../state';
import { bindMonitorPanels } from './monitor-panels';
import { bindOscPreviews } from './osc-previews';
import { type ParamReader, paramsFromImage } from './param-reader';
import { bindPlayModeIcon } from './play-mode-icon';
import { ICON_CANVAS_WIDTH, ICON_HEIGHT } from './play-mode-icons';
import { createTelemFrameRecord, readTelemFrame } from './telem-frame';
import { storedUserWaves } from './user-wave-pictures';

// For the PLAY cell, and for the storage page, which makes the pictures of the user's slots.
export { ICON_CANVAS_WIDTH, ICON_HEIGHT } from './play-mode-icons';
export { saveUserWavePictures, type UserSamplePicture, type UserTablePicture } from './user-wave-pictures';
export { sampleOverview, tableToMorphFrames } from './user-waves';
export { FRAME_LENGTH, MORPH_FRAMES, OVERVIEW_COLUMNS, type SampleOverview } from './wave-tables';

const PLAY_MODE = 7;

// The panels' listeners, for the life of the page.
const page = new Scope();

export function wireMonitors(): void {
  const previews = bindOscPreviews();
  const icon = bindPlayModeIcon(pictureCanvas('play-mode-icon', ICON_CANVAS_WIDTH, ICON_HEIGHT));
  const panels = bindMonitorPanels();
  const telem = createTelemFrameRecord();
  let image: readonly number[] | null = null;
  let params: ParamReader | null = null;
  let user = storedUserWaves();

  // The panels follow every change of the edit buffer: a knob moved here or on the pedal, a resync.
  const follow = (): boolean => {
    if (ui.editBuffer === image) return false;
    image = ui.editBuffer;
    params = image && paramsFromImage(image);
    return true;
  };
  const drawStill = (force: boolean): void => {
    panels.drawEnvelopes(params);
    previews.redraw(params, user, force);
    icon.draw(params?.(PLAY_MODE) ?? null);
  };

  const queue = createFrameQueue(() => {
    if (!editPageLive()) return;
    if (panels.draw(telem, params, user.tableFrames ?? [])) countDraw(panels.counted);
    if (params) previews.animate(params, telem, user);
  });
  page.add(() => {
    queue.cancel();
  });
  page.add(
    hooks.telemFrame.add((payload) => {
      if (editPageLive() && readTelemFrame(payload, telem)) queue.request();
    }),
  );
  page.add(
    hooks.renderEditor.add(() => {
      follow();
      // The storage page may have listed the user's slots since the last render.
      user = storedUserWaves();
      drawStill(true);
    }),
  );
  page.add(
    hooks.editBufferSynced.add((resetBaseline) => {
      if (resetBaseline) panels.resetTraces();
    }),
  );
  page.add(
    onUiChange(() => {
      if (follow()) drawStill(false);
    }),
  );
  // Another window of the app listed the slots.
  page.listen(window, 'storage', () => {
    user = storedUserWaves();
    drawStill(false);
  });
  page.add(
    hooks.deviceReset.add(() => {
      queue.cancel();
      panels.blank();
    }),
  );

  follow();
  panels.blank();
  drawStill(true);
}
