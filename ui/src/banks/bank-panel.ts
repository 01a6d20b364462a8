// The FOOTSWITCH BANKS panel: the grid drawn from the bank table, the lit switch and the playing bank, the LEDs
// in the preset's colour, and the BYPASS pill. Its buttons are wired by the caller.

import { element, paintChip } from '../common/elements';
import type { Scope } from '../common/scope';
import { shownText } from '../common/text';
import { oledCssColor } from '../common/oled-color';
import { byId } from '../dom';
import { presetColor, workingImage } from '../preset';
import { ui } from '../state';
import { type GridCell, bankGrid, type PickerTarget } from './bank-grid';
import { DISPLAY_ORDER, type Footswitch, litSwitch } from './footswitch';

export interface PanelActions {
  readonly press: (fs: Footswitch) => void;
  readonly switchBank: (bank: number) => void;
  readonly assign: (bank: number, fs: Footswitch) => void;
}

// The bank that was current at the last preset change; none until one, and after the pedal went away.
let playingBank: number | null = null;
let target: PickerTarget | null = null;
const leds = new Map<Footswitch, HTMLElement>();

export const playing = (): number | null => playingBank;

export function setPlayingBank(bank: number | null): void {
  playingBank = bank;
}

// The cell the open picker assigns, with the slot selected there; null when the picker closed.
export function setPickerTarget(t: PickerTarget | null): void {
  target = t;
}

export const lit = (): Footswitch | null => litSwitch({ footswitch: ui.activeFootswitch, bypassed: ui.bypassed });

// The grid's bottom edge in the window, for the picker's dimming; null while the panel is hidden.
export function gridBottom(): number | null {
  const grid = byId('bank-grid', HTMLDivElement);
  return grid.checkVisibility() ? grid.getBoundingClientRect().bottom : null;
}

function cellButton(run: Scope, cell: GridCell, actions: PanelActions): HTMLButtonElement {
  const button = element('button', 'bank-cell');
  button.type = 'button';
  button.title = shownText(cell.title);
  button.classList.toggle('lit', cell.lit);
  button.classList.toggle('target', cell.target);
  button.classList.toggle('preview', cell.preview);
  const chip = element('span', 'chip');
  paintChip(chip, cell.color);
  button.append(chip, element('span', 'bank-cell-text', cell.text));
  run.listen(button, 'click', () => {
    actions.assign(cell.bank, cell.fs);
  });
  return button;
}

// `run` owns the buttons' listeners until the next drawing.
export function drawPanel(run: Scope, actions: PanelActions): void {
  const table = ui.bankAssign;
  const band = byId('bank-band', HTMLElement);
  band.hidden = table === null || ui.editBuffer === null;
  byId('bank-bypass', HTMLSpanElement).hidden = !ui.bypassed || band.hidden;
  if (table === null) return;
  const grid = bankGrid({ table, meta: (slot) => ui.slotMetas.get(slot), lit: lit(), playingBank, target });
  const parts: HTMLElement[] = [element('span', 'bank-corner')];
  leds.clear();
  for (const head of grid.heads) {
    const box = element('span', 'bank-fs');
    const led = element('span', 'bank-led');
    leds.set(head.fs, led);
    const button = element('button', 'bank-fs-button', head.fs);
    button.type = 'button';
    button.title = shownText(head.title);
    run.listen(button, 'click', () => {
      actions.press(head.fs);
    });
    box.append(led, button);
    parts.push(box);
  }
  for (const row of grid.rows) {
    const head = element('button', 'bank-row-head', row.head);
    head.type = 'button';
    head.title = shownText(row.headTitle);
    head.disabled = row.current;
    head.classList.toggle('current', row.current);
    run.listen(head, 'click', () => {
      actions.switchBank(row.bank);
    });
    const line = element('div', row.current ? 'bank-row current' : 'bank-row');
    line.append(head, ...row.cells.map((cell) => cellButton(run, cell, actions)));
    parts.push(line);
  }
  byId('bank-grid', HTMLDivElement).replaceChildren(...parts);
  drawLeds();
}

// The lit switch's LED glows in the sound's colour while synced; without a sound it is plainly on.
export function drawLeds(): void {
  const on = lit();
  const image = ui.editBuffer;
  const color = image === null ? null : oledCssColor(presetColor(workingImage(image, ui.nameOverride)));
  for (const fs of DISPLAY_ORDER) {
    const led = leds.get(fs);
    if (!led) continue;
    const shines = fs === on;
    led.classList.toggle('on', shines);
    led.style.background = shines && color !== null ? color : '';
    led.style.boxShadow = shines && color !== null ? `0 0 6px ${color}` : '';
  }
}
