// The mirror of the pedal's screen on the EDIT page, and its developer tools.

import './mirror.css';
import { wireCaptureView } from './capture-view';
import { wireOledEmulationView } from './oled-emulation-view';
import { wireScopeFullscreen } from './scope-fullscreen';
import { wireScope } from './scope-view';

export function wireMirror(): void {
  wireScope();
  wireScopeFullscreen();
  wireCaptureView();
  wireOledEmulationView();
}
