// The mirror of the pedal's screen on the EDIT page, and its developer tools.

import './mirror.css';
import { Scope } from '../common/scope';
import { wireCaptureView } from './capture-view';
import { wireOledEmulationView } from './oled-emulation-view';
import { wireScopeFullscreen } from './scope-fullscreen';
import { wireScope } from './scope-view';

// For the monitor panels, which draw on the same kind of canvases.
export { bindFrameCanvas, blitFrame, context2d, type FrameCanvas } from './frame-canvas';
export { pictureCanvas } from './picture-canvases';

// The mirror's listeners, for the life of the page.
const page = new Scope();

export function wireMirror(): void {
  wireScope(page);
  wireScopeFullscreen(page);
  wireCaptureView(page);
  wireOledEmulationView();
}
