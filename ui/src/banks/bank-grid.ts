// The FOOTSWITCH BANKS grid: a head row with an LED and a button per switch (L, C, R), then one row per bank with
// its head button and a cell per switch showing the assigned slot.

import type { PresetMeta } from '../preset';
import { slotNumber } from '../common/slots';
import { keyed, type UiText } from '../common/text';
import { type BankAssign, bankLetter, slotAt } from './bank-table';
import { DISPLAY_ORDER, type Footswitch } from './footswitch';

export interface GridHead {
  readonly fs: Footswitch;
  readonly ledOn: boolean;
  readonly title: UiText;
}

export interface GridCell {
  readonly bank: number;
  readonly fs: Footswitch;
  readonly slot: number;
  // null draws the chip transparent (empty slot, or meta not read yet).
  readonly color: number | null;
  // "007 LEAD", with "▶ " before it on the lit cell.
  readonly text: string;
  readonly lit: boolean;
  // The cell the open picker assigns: outlined; `preview` when a picker row is selected (shown in the accent).
  readonly target: boolean;
  readonly preview: boolean;
  readonly title: UiText;
}

export interface GridRow {
  readonly bank: number;
  // Tinted row; its head is highlighted and disabled.
  readonly current: boolean;
  readonly head: string;
  readonly headTitle: UiText;
  readonly cells: readonly GridCell[];
}

export interface BankGrid {
  readonly heads: readonly GridHead[];
  readonly rows: readonly GridRow[];
}

export interface PickerTarget {
  readonly bank: number;
  readonly fs: Footswitch;
  // The slot selected in the picker, previewed in the cell.
  readonly selected: PresetMeta | null;
}

export interface GridInput {
  readonly table: BankAssign;
  readonly meta: (slot: number) => PresetMeta | undefined;
  readonly lit: Footswitch | null;
  // The bank that was current at the last preset change; null until one.
  readonly playingBank: number | null;
  readonly target: PickerTarget | null;
}

// The bank of the lit switch's cell: the bank whose preset is playing, not the one last chosen with a bank button;
// null when no switch is lit.
export function litBank(table: BankAssign, lit: Footswitch | null, playingBank: number | null): number | null {
  return lit === null ? null : (playingBank ?? table.current_bank);
}

function slotFace(slot: number, meta: PresetMeta | undefined): { color: number | null; text: string } {
  return { color: meta?.exists ? meta.color : null, text: `${slotNumber(slot)} ${meta?.name ?? ''}`.trimEnd() };
}

export function bankGrid(input: GridInput): BankGrid {
  const { table, lit, target } = input;
  const playing = litBank(table, lit, input.playingBank);
  const heads = DISPLAY_ORDER.map((fs) => ({ fs, ledOn: fs === lit, title: keyed('bank.fs.title', { fs }) }));
  const rows = [0, 1, 2].map((bank): GridRow => {
    const current = bank === table.current_bank;
    const cells = DISPLAY_ORDER.map((fs): GridCell => {
      const slot = slotAt(table, bank, fs) ?? 0;
      const isTarget = target?.bank === bank && target.fs === fs;
      const selected = isTarget ? target.selected : null;
      const face = selected ? slotFace(selected.slot, selected) : slotFace(slot, input.meta(slot));
      const isLit = bank === playing && fs === lit;
      return {
        bank,
        fs,
        slot,
        color: face.color,
        text: isLit ? `▶ ${face.text}` : face.text,
        lit: isLit,
        target: isTarget,
        preview: selected !== null,
        title: keyed('bank.cell.title', { bank: bankLetter(bank), fs }),
      };
    });
    return {
      bank,
      current,
      head: `BANK ${bankLetter(bank)}`,
      headTitle: keyed(current ? 'bank.current.title' : 'bank.switch.title'),
      cells,
    };
  });
  return { heads, rows };
}
