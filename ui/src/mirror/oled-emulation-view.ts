// The developer drawer's colour emulation settings. The emulation stays at its defaults, so the controls show
// them and are disabled rather than appear to change something.

import { byId } from '../dom';
import { OLED_CAL_DEFAULTS } from '../common/oled-color';

const SLIDERS: readonly { key: keyof typeof OLED_CAL_DEFAULTS; max: number }[] = [
  { key: 'devGamma', max: 3 },
  { key: 'leak', max: 1 },
  { key: 'wbR', max: 2 },
  { key: 'wbG', max: 2 },
  { key: 'wbB', max: 2 },
  { key: 'sat', max: 2 },
];

export function wireOledEmulationView(): void {
  byId('oled-enabled', HTMLInputElement).checked = OLED_CAL_DEFAULTS.enabled;
  const area = byId('oled-sliders', HTMLDivElement);
  for (const { key, max } of SLIDERS) {
    const value = String(OLED_CAL_DEFAULTS[key]);
    const label = document.createElement('label');
    const slider = document.createElement('input');
    slider.type = 'range';
    slider.min = '0';
    slider.max = String(max);
    slider.step = '0.05';
    slider.value = value;
    slider.disabled = true;
    const shown = document.createElement('span');
    shown.className = 'dev-count';
    shown.textContent = value;
    label.append(key, slider, shown);
    area.append(label);
  }
}
