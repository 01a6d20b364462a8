// "Undo" on the status line after a write of one slot: it writes back the restore point the core recorded for
// that write, found by the write's op. A slot that was empty before cannot be emptied again (the pedal has no
// command for it), so the player is told and the slot stays as written.

import { required } from '../common/record';
import type { Scope } from '../common/scope';
import { slotNumber } from '../common/slots';
import { slotWrites } from '../common/slot-writes';
import { writeOp } from '../common/write-op';
import { errorText } from '../error-text';
import { invoke } from '../ipc';
import { hooks, log, reportFailure, showAction, showStatus } from '../shell';
import { t } from '../strings';
import { parseHistoryList, slotTarget } from './history-entry';
import { readVersion } from './history-dialog';
import { slotNowHolds } from './slot-holds';

async function undoWrite(slot: number, op: string): Promise<void> {
  const n = slotNumber(slot);
  try {
    const entries = required(parseHistoryList(await invoke('history_list', { target: slotTarget(slot) })));
    const entry = entries.find((e) => e.op === op);
    if (entry === undefined) {
      showStatus(t('undo.not_found', { n }), 'error');
      return;
    }
    if (entry.before === null) {
      showStatus(t('undo.was_empty', { n }), 'error');
      return;
    }
    const image = await readVersion(entry.before);
    await invoke('preset_write', { slot, vps: image, op: writeOp('undo') });
    log(`UNDO slot ${slot} (${op})`);
    slotNowHolds(slot, image);
    hooks.slotWritten.run(slot, null);
    showStatus(t('undo.done', { n }), 'ok');
  } catch (e) {
    reportFailure(t('undo.failed', { n, err: errorText(e) }), { op: 'save', slot });
  }
}

export function offerUndo(scope: Scope): void {
  scope.on(slotWrites, 'written', (slot, op) => {
    showAction(t('undo.offer', { n: slotNumber(slot) }), {
      label: t('undo.button'),
      title: t('undo.button.title'),
      act: () => void undoWrite(slot, op),
    });
  });
}
