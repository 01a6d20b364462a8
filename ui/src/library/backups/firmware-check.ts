// The firmware safety net's rules: the name of the backup taken before an install, and what the slots read after
// it say against that backup.

import { slotNumber } from '../../common/slots';
import { keyed, type UiText } from '../../common/text';

// The backup set's name after its stamp (set names keep to the backup name rule, which allows "." and " ").
export const beforeFirmwareSuffix = (version: string | null): string =>
  version === null ? ' before firmware update' : ` before firmware ${version}`;

// A slot as the backup holds it or as it reads now.
export interface SlotState {
  readonly slot: number;
  readonly exists: boolean;
  readonly image: readonly number[] | null;
}

// The slots that are no longer as backed up: emptied, filled, or with other bytes. A slot missing on either side
// counts as changed: it cannot be shown unchanged.
export function changedSlots(backedUp: readonly SlotState[], now: readonly SlotState[]): number[] {
  const was = new Map(backedUp.map((s) => [s.slot, s]));
  const changed: number[] = [];
  for (const s of now) {
    const before = was.get(s.slot);
    if (before === undefined || before.exists !== s.exists) changed.push(s.slot);
    else if (s.exists && (before.image === null || s.image === null || before.image.some((b, i) => b !== s.image?.[i]))) changed.push(s.slot);
  }
  for (const slot of was.keys()) if (!now.some((s) => s.slot === slot)) changed.push(slot);
  return changed.sort((a, b) => a - b);
}

export function firmwareReport(from: string, to: string, slots: number, changed: readonly number[]): UiText {
  if (changed.length === 0) return keyed('fwnet.unchanged', { from, to, n: slots });
  return keyed('fwnet.changed', { from, to, slots: changed.map(slotNumber).join(', ') });
}

// The version an image installs, as far as its file name or description tells it ("vorlane-1.4.0.bin").
export function installingVersion(fileName: string, detail: string): string | null {
  return /(\d+\.\d+\.\d+)/.exec(fileName)?.[1] ?? /(\d+\.\d+\.\d+)/.exec(detail)?.[1] ?? null;
}
