// The COLOR strip: 113 fields (the palette, then white for "random"), pressed or dragged to choose. Away from
// the pointer only the chosen field and its neighbours keep their true colour; the rest fade with distance.

import type { Scope } from '../common/scope';
import { PALETTE } from '../common/palette';
import { OLED_TABLE } from '../common/oled-color';
import { type SettingsField, COLOR_HIGH_ID, COLOR_LOW_ID } from '../params/settings-fields';
import { t, type StringKey } from '../strings';
import {
  type Rgb,
  STRIP_HEIGHT,
  STRIP_WIDTH,
  applyLook,
  colorStrip,
  stripFieldLook,
  stripIndexAt,
  stripIndexOf,
} from './color-strip';
import type { FieldSource, FieldView } from './field-views';

const STRIP = colorStrip([...PALETTE]);
const OLED = new Uint8Array(OLED_TABLE.buffer);

function oledRgb(rgb565: number): Rgb {
  const o = (rgb565 & 0xffff) * 4;
  return [OLED[o] ?? 0, OLED[o + 1] ?? 0, OLED[o + 2] ?? 0];
}

// The RGB565 colour the two bytes make, or null while either is unknown.
function colorOf(source: FieldSource): number | null {
  const high = source.value(COLOR_HIGH_ID);
  const low = source.value(COLOR_LOW_ID);
  return high === null || low === null ? null : ((high << 8) | low) & 0xffff;
}

export function buildColorStrip(field: SettingsField, source: FieldSource, choose: (rgb565: number) => void, scope: Scope): FieldView {
  const root = document.createElement('div');
  root.className = 'field field-color';
  root.dataset.id = String(field.id);
  const label = document.createElement('span');
  label.className = 'field-label';
  label.textContent = field.label;
  const canvas = document.createElement('canvas');
  canvas.id = 'color-strip';
  canvas.className = 'color-strip';
  canvas.width = STRIP_WIDTH;
  canvas.height = STRIP_HEIGHT;
  canvas.tabIndex = 0;
  canvas.title = t(field.titleKey as StringKey);
  canvas.setAttribute('role', 'slider');
  canvas.setAttribute('aria-label', field.label);
  canvas.setAttribute('aria-valuemin', '0');
  canvas.setAttribute('aria-valuemax', String(STRIP.length - 1));
  root.append(label, canvas);
  const ctx = canvas.getContext('2d');
  let hovering = false;
  let selected: number | null = null;
  let disabled = true;

  const draw = (): void => {
    if (!ctx) return;
    const fieldWidth = STRIP_WIDTH / STRIP.length;
    STRIP.forEach((rgb565, i) => {
      const [r, g, b] = applyLook(oledRgb(rgb565), stripFieldLook(i, selected, hovering));
      ctx.fillStyle = `rgb(${r}, ${g}, ${b})`;
      ctx.fillRect(i * fieldWidth, 0, fieldWidth, STRIP_HEIGHT);
    });
    if (selected === null) return;
    const x = selected * fieldWidth + fieldWidth / 2;
    ctx.fillStyle = '#000';
    ctx.fillRect(x - 4, 0, 8, STRIP_HEIGHT);
    ctx.fillStyle = '#fff';
    ctx.fillRect(x - 2, 0, 4, STRIP_HEIGHT);
  };

  const pick = (index: number): void => {
    const rgb565 = STRIP[index];
    if (disabled || rgb565 === undefined || index === selected) return;
    selected = index;
    draw();
    choose(rgb565);
  };

  let pointer: number | null = null;
  const at = (e: PointerEvent): number => stripIndexAt(STRIP, e.clientX - canvas.getBoundingClientRect().left, canvas.clientWidth);
  scope.listen(canvas, 'pointerdown', (e) => {
    if (disabled || e.button !== 0) return;
    pointer = e.pointerId;
    canvas.setPointerCapture(e.pointerId);
    pick(at(e));
  });
  scope.listen(canvas, 'pointermove', (e) => {
    if (pointer === e.pointerId) pick(at(e));
  });
  const release = (e: PointerEvent): void => {
    if (pointer === e.pointerId) pointer = null;
  };
  scope.listen(canvas, 'pointerup', release);
  scope.listen(canvas, 'pointercancel', release);
  scope.listen(canvas, 'pointerenter', () => {
    hovering = true;
    draw();
  });
  scope.listen(canvas, 'pointerleave', () => {
    hovering = false;
    draw();
  });
  scope.listen(canvas, 'keydown', (e) => {
    const step = e.key === 'ArrowRight' || e.key === 'ArrowUp' ? 1 : e.key === 'ArrowLeft' || e.key === 'ArrowDown' ? -1 : 0;
    if (step === 0 || disabled) return;
    e.preventDefault();
    pick(Math.min(STRIP.length - 1, Math.max(0, (selected ?? (step > 0 ? -1 : STRIP.length)) + step)));
  });

  const refresh = (): void => {
    const color = colorOf(source);
    disabled = color === null;
    canvas.tabIndex = disabled ? -1 : 0;
    canvas.setAttribute('aria-disabled', String(disabled));
    selected = color === null ? null : stripIndexOf(STRIP, color);
    if (selected === null) canvas.removeAttribute('aria-valuenow');
    else canvas.setAttribute('aria-valuenow', String(selected));
    root.classList.toggle('unknown', disabled);
    draw();
  };
  draw();
  return { field, root, refresh };
}
