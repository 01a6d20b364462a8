// Paints a knob: the box of a long enumeration, the dots of a short one, or the track and value arc of any
// other parameter, then the body and its pointer. Drawn in the knob's own units (the canvas width at double
// resolution), whatever size the canvas shows at.

import { type ParamDef, isBipolar } from '../params/param-def';
import { boxText, knobStyle, knobSweep, valueAngle, valueArc } from './knob-geometry';

const BODY = '#26262e';
const EDGE = 'rgba(255, 255, 255, 0.16)';
const TRACK = 'rgba(255, 255, 255, 0.13)';
const INK = '#e8e8ec';

function disc(ctx: CanvasRenderingContext2D, x: number, y: number, radius: number, fill: string): void {
  ctx.beginPath();
  ctx.arc(x, y, radius, 0, 2 * Math.PI);
  ctx.fillStyle = fill;
  ctx.fill();
}

function box(ctx: CanvasRenderingContext2D, def: ParamDef, value: number, w: number): void {
  const h = 44;
  const top = (w - h) / 2;
  ctx.beginPath();
  ctx.roundRect(2, top, w - 4, h, 8);
  ctx.fillStyle = BODY;
  ctx.fill();
  ctx.lineWidth = 2;
  ctx.strokeStyle = EDGE;
  ctx.stroke();
  ctx.fillStyle = INK;
  ctx.font = '600 24px system-ui, sans-serif';
  ctx.textAlign = 'center';
  ctx.textBaseline = 'middle';
  ctx.fillText(boxText(def, value), w / 2, w / 2 + 1, w - 8);
}

// `units`: the knob's width in drawing units (68 on a card, 48 in the matrix); the context is already scaled.
export function paintKnob(ctx: CanvasRenderingContext2D, def: ParamDef, value: number, units: number, accent: string): void {
  const w = units;
  const c = w / 2;
  ctx.clearRect(0, 0, w, w);
  const style = knobStyle(def);
  if (style === 'box') {
    box(ctx, def, value, w);
    return;
  }
  const outer = w / 2 - 4;
  const body = outer - 7;
  const at = (angle: number, radius: number): [number, number] => [c + Math.cos(angle) * radius, c + Math.sin(angle) * radius];
  ctx.lineCap = 'round';
  if (style === 'dots') {
    const items = def.enums?.length ?? 0;
    for (let i = 0; i < items; i++) {
      const [x, y] = at(valueAngle(def, i), outer);
      disc(ctx, x, y, i === value ? 4.5 : 3, i === value ? accent : TRACK);
    }
  } else {
    const sweep = knobSweep(def);
    ctx.lineWidth = 4;
    ctx.strokeStyle = TRACK;
    ctx.beginPath();
    ctx.arc(c, c, outer, sweep.start, sweep.end);
    ctx.stroke();
    const arc = valueArc(def, value);
    if (arc.end > arc.start) {
      ctx.strokeStyle = accent;
      ctx.beginPath();
      ctx.arc(c, c, outer, arc.start, arc.end);
      ctx.stroke();
    }
    // A centred knob's zero is its middle: the tick there in the arc's colour says where the arc starts, so a
    // pointer on it reads as "nothing", as the value text's 0 does, not as half way.
    if (isBipolar(def)) {
      const angle = valueAngle(def, def.center ?? 0);
      const [x0, y0] = at(angle, body + 1);
      const [x1, y1] = at(angle, w / 2);
      ctx.lineWidth = 3;
      ctx.strokeStyle = accent;
      ctx.beginPath();
      ctx.moveTo(x0, y0);
      ctx.lineTo(x1, y1);
      ctx.stroke();
    }
  }
  ctx.beginPath();
  ctx.arc(c, c, body, 0, 2 * Math.PI);
  ctx.fillStyle = BODY;
  ctx.fill();
  ctx.lineWidth = 2;
  ctx.strokeStyle = EDGE;
  ctx.stroke();
  const angle = valueAngle(def, value);
  if (style === 'dots') {
    const [x, y] = at(angle, body - 7);
    disc(ctx, x, y, 4.5, INK);
    return;
  }
  const [x0, y0] = at(angle, 0.35 * body);
  const [x1, y1] = at(angle, body - 3);
  ctx.lineWidth = 4;
  ctx.strokeStyle = INK;
  ctx.beginPath();
  ctx.moveTo(x0, y0);
  ctx.lineTo(x1, y1);
  ctx.stroke();
}
