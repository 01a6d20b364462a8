// The small pieces every page's rows are made of: an element with its class and text, and a preset's colour
// chip drawn through the display-colour emulation. Texts go in as text, never as markup.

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

// RGB565 as the pedal's screen shows it; null draws the chip transparent.
export function paintChip(chip: HTMLElement, color: number | null): void {
  chip.style.background = color === null ? 'transparent' : oledCssColor(color);
}

export function chip(color: number | null): HTMLSpanElement {
  const el = element('span', 'chip');
  paintChip(el, color);
  return el;
}
