// The footswitch banks on the EDIT page: the grid kept up to date from the bank table, the status bits and the
// preset changes; bank heads switch the bank, cells assign a slot through the picker (with audition), and the
// switch buttons press a footswitch remotely.

import { readInOrder } from '../common/ordered-reads';
import { Runs, Scope } from '../common/scope';
import { errorText } from '../error-text';
import { invoke } from '../ipc';
import { openPicker, readMeta } from '../library';
import { ensureKnown, hooks, leaveSound, log, needsReadBack, readBackBankTable, reportFailure } from '../shell';
import { setBankAssign, setSlotMeta, ui, uiEvents } from '../state';
import { t } from '../strings';
import { auditionBusy, auditionHeard, auditionSlot, forgetAudition, pickerClosed } from './audition-run';
import { drawLeds, drawPanel, gridBottom, lit, type PanelActions, setPickerTarget, setPlayingBank, playing } from './bank-panel';
import { afterWrite, assignWrite, type BankAssign, type BankWrite, bankLetter, bankSwitchWrite, missingMetas } from './bank-table';
import type { Footswitch } from './footswitch';
import { footswitchPress } from './footswitch-press';
import { BYPASS_UNSUPPORTED, bypass, recall } from './remote';
import './banks.css';

export { type BankAssign, bankLetter } from './bank-table';
export { FOOTSWITCH_NAMES, type Footswitch, positionSwitch } from './footswitch';

async function write(table: BankAssign, w: BankWrite): Promise<boolean> {
  if (!(await ensureKnown())) {
    reportFailure("bank_assign_write not sent: the pedal's state could not be read first");
    return false;
  }
  try {
    await invoke('bank_assign_write', { currentBank: w.currentBank, assigns: w.assigns });
  } catch (e) {
    // The pedal may have taken the table even so: the grid shows what it holds before the failure does.
    const failure = `bank_assign_write failed: ${errorText(e)}`;
    reportFailure(failure, { readBack: needsReadBack(failure) && (await readBackBankTable()) });
    return false;
  }
  // The pedal's own notice may have replaced the table meanwhile; this write is the newer word.
  setBankAssign(afterWrite(ui.bankAssign ?? table, w));
  return true;
}

// Names of the assigned slots not read yet, in order; the first failure stops, and so does the run's end (a
// newer table, the pedal gone).
async function readMissingMetas(run: Scope, table: BankAssign): Promise<void> {
  const failure = await readInOrder(missingMetas(table, (s) => ui.slotMetas.has(s)), {
    read: (slot) => readMeta(slot, 1),
    take: (slot, meta) => {
      setSlotMeta(slot, meta);
    },
    live: () => run.live,
  });
  if (!run.live) return;
  if (failure !== null) log(`preset_meta_read ${failure.slot} failed: ${errorText(failure.error)}`);
}

async function press(fs: Footswitch): Promise<void> {
  const plan = footswitchPress(fs, lit(), {
    table: ui.bankAssign,
    synced: ui.editBuffer !== null,
    sampleEditing: ui.sampleEditing,
  });
  if (plan.kind === 'refused') log(`footswitch ${fs} refused: ${plan.reason}`);
  else if (plan.kind === 'bypass') await bypass(BYPASS_UNSUPPORTED);
  else await leaveSound(() => recall(plan.slot, plan.fs));
}

async function switchBank(bank: number): Promise<void> {
  const table = ui.bankAssign;
  if (table === null) return;
  if (await write(table, bankSwitchWrite(table, bank))) log(`BANK_ASSIGN_WRITE OK bank=${bankLetter(bank)}`);
}

function assign(bank: number, fs: Footswitch, redraw: () => void): void {
  setPickerTarget({ bank, fs, selected: null });
  redraw();
  openPicker({
    title: t('picker.bank.title'),
    writeLabel: 'Assign',
    footer: () => '',
    action: async (meta) => {
      const table = ui.bankAssign;
      if (table === null) return;
      setSlotMeta(meta.slot, meta);
      if (await write(table, assignWrite(table, bank, fs, meta.slot))) {
        log(`BANK_ASSIGN_WRITE OK bank=${bankLetter(bank)} fs=${fs} slot=${meta.slot}`);
      }
    },
    audition: (meta) => auditionSlot(meta, fs),
    onClose: (chosen) => {
      setPickerTarget(null);
      redraw();
      void pickerClosed(chosen);
    },
    bankTarget: {
      gridBottom,
      preview: (meta) => {
        setPickerTarget({ bank, fs, selected: meta });
        redraw();
      },
    },
  });
}

// Wired once for the program's life: its scope owns the listeners; each drawing of the grid and each reading of
// the names it shows is a run the next one ends.
export function wireBanks(): void {
  const scope = new Scope();
  const draws = new Runs(scope);
  const metaReads = new Runs(scope);
  const actions: PanelActions = {
    press: (fs) => void press(fs),
    switchBank: (bank) => void switchBank(bank),
    assign: (bank, fs) => {
      assign(bank, fs, draw);
    },
  };
  function draw(): void {
    drawPanel(draws.start(), actions);
  }
  let queued = false;
  const scheduleDraw = (): void => {
    if (queued) return;
    queued = true;
    scope.frame(() => {
      queued = false;
      draw();
    });
  };

  hooks.bankTable.add((table, source) => {
    if (source === 'notify') {
      log(`NOTIFY_BANK_ASSIGN bank=${bankLetter(table.current_bank)} slots=${table.assigns.join(',')}`);
    } else if (playing() === null) setPlayingBank(table.current_bank);
    draw();
    void readMissingMetas(metaReads.start(), table);
  });
  hooks.presetChanged.add((change) => {
    auditionHeard(change);
    setPlayingBank(ui.bankAssign?.current_bank ?? null);
    draw();
  });
  hooks.statusChanged.add(draw);
  hooks.headerExtras.add(drawLeds);
  hooks.deviceReset.add((closed) => {
    metaReads.stop();
    forgetAudition();
    if (closed) setPlayingBank(null);
    draw();
  });
  hooks.undoBlocked.add(auditionBusy);
  hooks.auditionInProgress.add(auditionBusy);
  scope.on(uiEvents, 'slot', scheduleDraw);
  // The table, the connection and the bypass state show or hide the panel.
  let shown = '';
  scope.on(uiEvents, 'change', () => {
    const now = JSON.stringify([ui.bankAssign, ui.editBuffer === null, ui.bypassed]);
    if (now === shown) return;
    shown = now;
    draw();
  });
  draw();
}
