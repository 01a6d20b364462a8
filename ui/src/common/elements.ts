// The small pieces every page's rows are made of: an element with its class and text, an inline icon, and a
// preset's colour chip drawn through the display-colour emulation. Texts go in as text, never as markup.

import { oledCssColor } from './oled-color';

export function element<K extends keyof HTMLElementTagNameMap>(
  tag: K,
  className: string,
  text?: string,
): HTMLElementTagNameMap[K] {
  const el = document.createElement(tag);
  el.className = className;
  if (text !== undefined) el.textContent = text;
  return el;
}

const SVG = 'http://www.w3.org/2000/svg';

// A small inline icon of SVG shapes (each a tag and its attributes), drawn in the page so it shows whatever fonts
// the machine has; decorative, so hidden from screen readers.
export function svgIcon(viewBox: string, shapes: readonly [tag: string, attrs: Readonly<Record<string, string>>][]): SVGSVGElement {
  const svg = document.createElementNS(SVG, 'svg');
  svg.setAttribute('viewBox', viewBox);
  svg.setAttribute('aria-hidden', 'true');
  for (const [tag, attrs] of shapes) {
    const shape = document.createElementNS(SVG, tag);
    for (const [k, v] of Object.entries(attrs)) shape.setAttribute(k, v);
    svg.append(shape);
  }
  return svg;
}

// RGB565 as the pedal's screen shows it; null draws the chip transparent.
export function paintChip(chip: HTMLElement, color: number | null): void {
  chip.style.background = color === null ? 'transparent' : oledCssColor(color);
}

export function chip(color: number | null): HTMLSpanElement {
  const el = element('span', 'chip');
  paintChip(el, color);
  return el;
}
