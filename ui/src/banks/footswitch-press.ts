// The header's footswitch buttons and the picker's Audition act on the pedal remotely; both need the bank table
// and a synced editor, and do nothing but log while the pedal is in its sample-editing screen.

import { type BankAssign, slotAt } from './bank-table';
import type { Footswitch } from './footswitch';

export interface RemoteContext {
  readonly table: BankAssign | null;
  readonly synced: boolean;
  readonly sampleEditing: boolean;
}

// The reason to log instead of acting, or null.
export function remoteRefusal(c: RemoteContext): string | null {
  if (!c.table) return 'no bank table';
  if (!c.synced) return 'not synced';
  if (c.sampleEditing) return 'sample editing on the pedal';
  return null;
}

export type PressPlan =
  | { readonly kind: 'refused'; readonly reason: string }
  // engage_ctrl {engage: false}
  | { readonly kind: 'bypass' }
  // preset_recall {slot, footswitch} with the switch as preset_recall counts it
  | { readonly kind: 'recall'; readonly slot: number; readonly fs: Footswitch };

// The lit switch bypasses; another one recalls its slot in the current bank.
export function footswitchPress(fs: Footswitch, lit: Footswitch | null, c: RemoteContext): PressPlan {
  const reason = remoteRefusal(c);
  if (reason !== null || !c.table) return { kind: 'refused', reason: reason ?? 'no bank table' };
  if (fs === lit) return { kind: 'bypass' };
  return { kind: 'recall', slot: slotAt(c.table, c.table.current_bank, fs) ?? 0, fs };
}

// Firmware without ENGAGE_CTRL answers "device returned Unsupported".
export const isUnsupported = (error: string): boolean => error.includes('Unsupported');
