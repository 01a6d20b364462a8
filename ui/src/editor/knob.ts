// The knob on screen: a canvas that draws itself sharp at any pixel ratio, turned by a vertical drag (Shift:
// fine), the wheel, a double-click (centre of a bipolar knob) and, when focused, the arrow, Page, Home and End
// keys. It is an ARIA slider, so the keyboard and assistive tools see its value and its text.

import type { Scope } from '../common/scope';
import { type ParamDef, paramMax, valueText } from '../params/param-def';
import { centerValue, dragValue, keyValue, wheelValue } from './knob-input';
import { paintKnob } from './knob-face';
import { watchOnScreen } from '../on-screen';
import type { ControlFace } from './sound-control';

// The knob's drawing units (its canvas at double resolution) and the size it shows at. The drawing scales as a
// whole, so a 44-pixel card knob is the 34-pixel knob of the drawing, enlarged with its proportions.
export const KNOB_SIZES = {
  card: { units: 68, css: 44 },
  matrix: { units: 48, css: 32 },
} as const;

export type KnobSize = keyof typeof KNOB_SIZES;

export interface KnobIo {
  readonly value: () => number;
  // The user moved the knob to a new value.
  readonly change: (value: number) => void;
}

// Lines of the wheel and pages of it, as pixels.
function wheelPixels(e: WheelEvent): number {
  // Shift turns the wheel sideways on some systems: take whichever axis moved.
  const delta = e.deltaY !== 0 ? e.deltaY : e.deltaX;
  if (e.deltaMode === WheelEvent.DOM_DELTA_LINE) return delta * 16;
  if (e.deltaMode === WheelEvent.DOM_DELTA_PAGE) return delta * 400;
  return delta;
}

export function createKnobFace(def: ParamDef, size: KnobSize, accent: string, io: KnobIo, scope: Scope): ControlFace {
  const { units, css } = KNOB_SIZES[size];
  const canvas = document.createElement('canvas');
  canvas.className = `knob knob-${size}`;
  canvas.style.width = `${css}px`;
  canvas.style.height = `${css}px`;
  canvas.tabIndex = 0;
  canvas.setAttribute('role', 'slider');
  canvas.setAttribute('aria-label', def.fullLabel ?? def.label);
  canvas.setAttribute('aria-valuemin', '0');
  canvas.setAttribute('aria-valuemax', String(paramMax(def)));
  let ctx: CanvasRenderingContext2D | null = null;
  let ratio = 0;
  let disabled = false;
  let drawn: number | null = null;
  // A knob paints only while on screen: the start paints the knobs in view, not all of them, and values that
  // change off screen cost nothing until they are seen.
  let onScreen = false;
  let wanted = 0;

  const paint = (): void => {
    const sharpness = Math.max(2, Math.ceil(window.devicePixelRatio || 1));
    if (sharpness !== ratio) {
      ratio = sharpness;
      canvas.width = css * ratio;
      canvas.height = css * ratio;
      ctx = canvas.getContext('2d');
      ctx?.setTransform((css * ratio) / units, 0, 0, (css * ratio) / units, 0, 0);
      drawn = null;
    }
    if (ctx && drawn !== wanted) paintKnob(ctx, def, wanted, units, accent);
    drawn = wanted;
  };
  watchOnScreen(canvas, (shown) => {
    onScreen = shown;
    if (shown) paint();
  });

  const draw = (value: number): void => {
    wanted = value;
    if (onScreen) paint();
    canvas.setAttribute('aria-valuenow', String(value));
    canvas.setAttribute('aria-valuetext', valueText(def, value));
  };

  const set = (value: number): void => {
    if (value === io.value()) return;
    io.change(value);
  };

  // A drag measures from the value and height at the press; Shift pressed or let go during the drag starts a
  // new measure from where the knob is, so the value does not jump.
  let drag: { pointer: number; startY: number; startValue: number; fine: boolean } | null = null;
  scope.listen(canvas, 'pointerdown', (e) => {
    if (disabled || e.button !== 0) return;
    e.preventDefault();
    canvas.focus({ preventScroll: true });
    canvas.setPointerCapture(e.pointerId);
    drag = { pointer: e.pointerId, startY: e.clientY, startValue: io.value(), fine: e.shiftKey };
    canvas.classList.add('dragging');
  });
  scope.listen(canvas, 'pointermove', (e) => {
    if (!drag || e.pointerId !== drag.pointer) return;
    if (e.shiftKey !== drag.fine) drag = { ...drag, startY: e.clientY, startValue: io.value(), fine: e.shiftKey };
    set(dragValue(def, drag.startValue, drag.startY, e.clientY, drag.fine));
  });
  const endDrag = (e: PointerEvent): void => {
    if (!drag || e.pointerId !== drag.pointer) return;
    drag = null;
    canvas.classList.remove('dragging');
  };
  scope.listen(canvas, 'pointerup', endDrag);
  scope.listen(canvas, 'pointercancel', endDrag);

  let carry = 0;
  scope.listen(
    canvas,
    'wheel',
    (e) => {
      if (disabled) return;
      e.preventDefault();
      const turned = wheelValue(def, io.value(), carry, wheelPixels(e), e.shiftKey);
      carry = turned.carry;
      set(turned.value);
    },
    { passive: false },
  );
  scope.listen(canvas, 'dblclick', () => {
    if (disabled) return;
    const centre = centerValue(def);
    if (centre !== null) set(centre);
  });
  scope.listen(canvas, 'keydown', (e) => {
    if (disabled || e.altKey || e.ctrlKey || e.metaKey) return;
    const next = keyValue(def, io.value(), e.key);
    if (next === null) return;
    e.preventDefault();
    set(next);
  });

  return {
    element: canvas,
    draw,
    setDisabled(off) {
      disabled = off;
      canvas.tabIndex = off ? -1 : 0;
      canvas.setAttribute('aria-disabled', String(off));
      if (off) drag = null;
    },
  };
}
