// The STORAGE and FIRMWARE pages while the pedal's drive is mounted: wired once at start-up, filled when the
// storage state is entered, emptied of selections when it is left.

import './storage.css';
import { Scope } from '../common/scope';
import { byId } from '../dom';
import { hooks, readSetting, writeSetting } from '../shell';
import { ui, uiEvents } from '../state';
import { wireFirmware } from './firmware-band';
import { type KindBand, wireKind } from './kind-band';
import type { StorageKind } from './records';
import { TABLE_METHOD_KEY, type TableMethod, tableMethod } from './storage-buttons';

export type { StorageKind } from './records';
export { userWavesKey } from './slot-rows';

let bands: Readonly<Record<StorageKind, KindBand>> | null = null;
let firmware: ReturnType<typeof wireFirmware> | null = null;

// The table method as stored; the drop import converts with it too.
export const currentTableMethod = (): TableMethod => tableMethod(readSetting(TABLE_METHOD_KEY));

// The library list of one kind, after a drop imported files into it (only while mounted).
export async function refreshLocalList(kind: StorageKind): Promise<void> {
  if (ui.mountedDrive !== null) await bands?.[kind].refreshLocal();
}

export async function refreshFirmwareLocal(): Promise<void> {
  if (ui.mountedDrive !== null) await firmware?.refreshLocal();
}

export async function refreshAllStorage(): Promise<void> {
  if (!bands || !firmware) return;
  await Promise.all([
    bands.table.refreshSlots(),
    bands.table.refreshLocal(),
    bands.sample.refreshSlots(),
    bands.sample.refreshLocal(),
    firmware.refreshDevice(),
    firmware.refreshLocal(),
  ]);
}

// Wired once for the program's life: the pages' scope owns every listener they set up.
export function wireStoragePages(): void {
  const scope = new Scope();
  const method = byId('storage-method-table', HTMLSelectElement);
  method.value = currentTableMethod();
  // "Auto" reads as "it figures it out": beside it, what it takes.
  const hint = byId('storage-method-hint', HTMLParagraphElement);
  const showHint = (): void => {
    hint.hidden = method.value !== 'auto';
  };
  showHint();
  bands = { table: wireKind(scope, 'table', currentTableMethod), sample: wireKind(scope, 'sample', () => null) };
  firmware = wireFirmware(scope);
  scope.listen(method, 'change', () => {
    writeSetting(TABLE_METHOD_KEY, tableMethod(method.value));
    showHint();
    // The descriptions and pictures of the table files depend on it; nothing is written to the drive.
    if (ui.mountedDrive !== null) void bands?.table.refreshLocal();
  });
  hooks.storageEntered.add(() => void refreshAllStorage());
  hooks.storageLeft.add(() => {
    bands?.table.reset();
    bands?.sample.reset();
    firmware?.reset();
  });
  // The pedal is back: the note about finishing the firmware update has done its work.
  const awaitNote = byId('fw-await-note', HTMLParagraphElement);
  scope.on(uiEvents, 'change', (state) => {
    if (state.conn.key === 'conn.connected') awaitNote.hidden = true;
  });
}
