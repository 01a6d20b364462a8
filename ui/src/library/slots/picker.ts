// The slot picker's footer and dimming (Save As from the header, Assign from a bank cell).

import { SLOT_COUNT } from '../../common/slots';
import { keyed, type UiText } from '../../common/text';
import { listName, type PresetMeta } from '../../preset';

export interface PickerOptions {
  readonly offerLibrary: boolean;
  readonly loadedFile: string | null;
  readonly hasAudition: boolean;
}

export interface PickerButtons {
  readonly toLibrary: boolean;
  // The file the Overwrite button names; null hides it.
  readonly overwriteFile: string | null;
  readonly audition: boolean;
}

export function pickerButtons(o: PickerOptions): PickerButtons {
  return {
    toLibrary: o.offerLibrary,
    overwriteFile: o.offerLibrary ? o.loadedFile : null,
    audition: o.hasAudition,
  };
}

// The Overwrite button of the loaded library file, a two-press button.
export const overwriteFileLabel = (file: string, armed: boolean): UiText =>
  armed ? keyed('confirm.overwrite_lib', { file }) : `Overwrite ${file}`;

export const pickerLoading = (slot: number): string => `loading ${slot}/${SLOT_COUNT}…`;
export const pickerLoadFailed = (slot: number): string => `load failed at slot ${slot}`;

export const SAVED = 'Saved ✓';
export const SAVE_FAILED = 'save failed';
// After "Saved ✓" the picker closes this much later.
export const CLOSE_AFTER_SAVE_MS = 700;

// Save As: "Overwrite slot 7 “LEAD”:".
export const saveAsFooter = (meta: PresetMeta): UiText =>
  keyed('picker.footer.overwrite', { n: meta.slot, name: listName(meta.name) });

export const auditioningText = (meta: PresetMeta): UiText =>
  keyed('picker.auditioning', { n: meta.slot, name: listName(meta.name) });

// With a bank target only the window below the bank grid is dimmed, so the grid stays visible.
export const dimTop = (gridBottom: number | null): number => (gridBottom === null ? 190 : gridBottom + 4);
