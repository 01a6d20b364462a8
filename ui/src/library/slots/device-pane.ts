// The DEVICE SLOTS pane: the 128 slots read in order with their badges and sync marks, the search, Refresh
// and the selected slot. A listing belongs to the connection it started on: a new one, or the pedal going, ends
// it, so a reconnect lists afresh.

import { readInOrder } from '../../common/ordered-reads';
import { Runs, type Scope } from '../../common/scope';
import { allSlots, SLOT_COUNT } from '../../common/slots';
import { setText } from '../../common/text';
import { byId } from '../../dom';
import { errorText } from '../../error-text';
import type { PresetMeta } from '../../preset';
import { log } from '../../shell';
import { setSlotMeta, ui } from '../../state';
import { t } from '../../strings';
import { type Row, RowList } from '../row-list';
import { badge, slotRowElement } from '../row-parts';
import { readMeta } from './slot-reads';
import { slotRow } from './slot-row';
import type { SyncMark } from './sync-marks';
import { type Duplicates, findDuplicates, sameSoundMarks } from '../../compare';

// A failed name read is tried once more.
const LIST_TRIES = 2;

const slotListing = (slot: number): string => `${slot}/${SLOT_COUNT}…`;
const slotListFailed = (slot: number): string => `failed at ${slot}`;

export interface DevicePaneHooks {
  // The user chose another slot, or the selection went with a new listing.
  readonly onSelect: () => void;
  // Listing started or ended.
  readonly onListing: () => void;
}

export class DevicePane {
  private readonly list: RowList;
  private readonly listings: Runs;
  private listingNow = false;
  private marks: ReadonlyMap<number, SyncMark> = new Map();
  private same: Duplicates = findDuplicates([], []);
  // What the rows show: once the pedal has gone they stay as last read, and a redraw takes its badges off.
  private readonly drawn = new Map<number, PresetMeta>();

  constructor(
    scope: Scope,
    private readonly hooks: DevicePaneHooks,
  ) {
    this.listings = new Runs(scope);
    this.list = new RowList(scope, byId('slot-list', HTMLDivElement), {
      onSelect: () => {
        hooks.onSelect();
      },
    });
    const search = byId('slot-search', HTMLInputElement);
    scope.listen(search, 'input', () => {
      this.list.filter(search.value);
    });
    scope.listen(byId('slots-refresh', HTMLButtonElement), 'click', () => void this.listAll());
  }

  get listing(): boolean {
    return this.listingNow;
  }

  // The connection ended: a listing still running stops where it is.
  stop(): void {
    if (!this.listingNow) return;
    this.listings.stop();
    this.listingNow = false;
    setText(byId('slots-status', HTMLSpanElement), '');
    this.hooks.onListing();
  }

  // The selected slot as last read.
  get selected(): PresetMeta | null {
    const key = this.list.selected;
    return key === null ? null : (ui.slotMetas.get(Number(key)) ?? null);
  }

  clearSelection(): void {
    this.list.select(null);
  }

  // Refresh needs a synced pedal and no listing running.
  refreshButton(): void {
    byId('slots-refresh', HTMLButtonElement).disabled = ui.editBuffer === null || this.listingNow;
  }

  // After a connect and on Refresh: every slot in order; a name that cannot be read stops the listing.
  async listAll(): Promise<void> {
    if (ui.editBuffer === null) return;
    const run = this.listings.start();
    this.listingNow = true;
    this.list.setRows([]);
    this.drawn.clear();
    this.hooks.onSelect();
    this.hooks.onListing();
    const status = byId('slots-status', HTMLSpanElement);
    status.classList.remove('failed');
    status.title = '';
    try {
      const failure = await readInOrder(allSlots(), {
        read: (slot) => readMeta(slot, LIST_TRIES),
        waiting: (slot) => {
          setText(status, slotListing(slot));
        },
        take: (slot, meta) => {
          this.drawn.set(slot, meta);
          setSlotMeta(slot, meta);
          this.list.append(this.row(slot, meta));
        },
        live: () => run.live,
      });
      if (!run.live) return;
      if (failure !== null) {
        const text = errorText(failure.error);
        setText(status, slotListFailed(failure.slot));
        status.classList.add('failed');
        status.title = text;
        log(`preset_meta_read ${failure.slot} failed: ${text}`);
        return;
      }
      this.list.filter(byId('slot-search', HTMLInputElement).value);
      setText(status, t('lib.slots', { n: SLOT_COUNT }));
    } finally {
      if (run.live) {
        this.listings.stop();
        this.listingNow = false;
        this.hooks.onListing();
      }
    }
  }

  // A slot read again elsewhere: its row follows.
  slotChanged(slot: number): void {
    const meta = ui.slotMetas.get(slot) ?? this.drawn.get(slot);
    if (meta === undefined || !this.list.has(String(slot))) return;
    this.drawn.set(slot, meta);
    this.list.replace(this.row(slot, meta));
  }

  // The badges and sync marks depend on the current slot, the bank table, the library and the sound's edits.
  redrawRows(marks: ReadonlyMap<number, SyncMark>, same: Duplicates): void {
    this.marks = marks;
    this.same = same;
    for (let slot = 0; slot < SLOT_COUNT; slot++) this.slotChanged(slot);
  }

  private row(slot: number, meta: PresetMeta): Row {
    const mark = this.marks.get(slot);
    const extra = [
      ...(mark?.badge ? [badge(mark.badge, `sync-${mark.status}`)] : []),
      ...(meta.exists ? sameSoundMarks(this.same, { kind: 'slot', slot }) : []),
    ];
    return { key: String(slot), el: slotRowElement(slotRow(meta, ui.currentSlot, ui.bankAssign), extra), selectable: true };
  }
}
