// The three footswitches and the three ways they are counted: within a bank's `assigns` C, L, R are 0, 1, 2;
// preset_recall and the status bits count L, C, R as 0, 1, 2.

export type Footswitch = 'L' | 'C' | 'R';

// The grid and the header's buttons show them in this order.
export const DISPLAY_ORDER: readonly Footswitch[] = ['L', 'C', 'R'];

const IN_BANK: Readonly<Record<Footswitch, number>> = { C: 0, L: 1, R: 2 };
const BY_BANK_INDEX: readonly Footswitch[] = ['C', 'L', 'R'];
const BY_RECALL_INDEX: readonly Footswitch[] = ['L', 'C', 'R'];

export const FOOTSWITCH_NAMES: Readonly<Record<Footswitch, string>> = { L: 'LEFT', C: 'CENTER', R: 'RIGHT' };

export const assignPosition = (bank: number, fs: Footswitch): number => bank * 3 + IN_BANK[fs];

export function positionSwitch(position: number): { readonly bank: number; readonly fs: Footswitch } {
  return { bank: Math.floor(position / 3), fs: BY_BANK_INDEX[position % 3] ?? 'C' };
}

// preset_recall's `footswitch` argument.
export const recallIndex = (fs: Footswitch): number => BY_RECALL_INDEX.indexOf(fs);

// What the status bits say (decoded by the shell): the switch whose preset is on, and whether it is bypassed.
export interface SwitchStatus {
  readonly footswitch: Footswitch | null;
  readonly bypassed: boolean;
}

// The lit switch: the active one while not bypassed.
export const litSwitch = (status: SwitchStatus): Footswitch | null => (status.bypassed ? null : status.footswitch);
