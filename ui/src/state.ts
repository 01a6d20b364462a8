// The one interface state. Pages read `ui`; every change goes through the functions below, which then tell
// the listeners (the header, the EDIT page's notes) to refresh. What was read of the pedal's slots is part of
// it too, with an event per slot, and goes with the rest of the device state on reset.

import type { BankAssign, Footswitch } from './banks';
import { Emitter } from './common/emitter';
import type { Image, PresetMeta } from './preset';
import { soundUnsaved, storedImage } from './preset/unsaved';
import type { ConnText, DeviceInfo } from './shell';
import { NO_STATUS, type StatusBits } from './common/status-bits';

export type Page = 'edit' | 'library' | 'storage' | 'firmware';
export type StreamName = 'scope' | 'telemetry';

export interface StreamWatch {
  readonly subscribed: boolean;
  // Monotonic milliseconds of the last frame (or of the subscription, before any frame).
  readonly lastFrameAt: number;
}

// The pedal's self-check counters, shown in the DIAG tooltip when either is above 0.
export interface Diag {
  readonly cap: number;
  readonly can: number;
}

export interface UiState {
  readonly devicePath: string | null;
  readonly deviceInfo: DeviceInfo | null;
  readonly diag: Diag | null;
  // The pedal's current sound as last read or written; none puts the editor offline.
  readonly editBuffer: Image | null;
  // What is stored of the sound, which the unsaved mark compares the working image with: the loaded library
  // file's image, else the current slot's as read from the pedal, else the edit buffer at the last sync with a
  // reset. Follows from the fields below; null when not known.
  readonly baseline: Image | null;
  readonly syncedImage: Image | null;
  // The library files' images as this page loaded or wrote them (the library outlives connections).
  readonly libraryImages: ReadonlyMap<string, Image>;
  // A write failed and its read-back too: what the pedal holds is not known until it is read again.
  readonly stateUnknown: boolean;
  // The working image differs from what is stored (or the state is unknown): the header's mark.
  readonly unsaved: boolean;
  readonly nameOverride: string | null;
  readonly currentSlot: number | null;
  readonly loadedLibraryFile: string | null;
  readonly bufferWrittenByUi: boolean;
  readonly engagedSinceConnect: boolean;
  readonly sampleEditing: boolean;
  readonly bypassed: boolean;
  readonly activeFootswitch: Footswitch | null;
  readonly lastPresetChangeAt: number;
  readonly mountedDrive: string | null;
  readonly connectInProgress: boolean;
  // The pedal went away without the user's Disconnect (the cable, a restart that did not come back): it is
  // looked for on HID and connected again when it is back.
  readonly pedalAwaited: boolean;
  // Device-global parameters 256 and 257; none when the firmware lacks them.
  readonly globalSettings: ReadonlyMap<number, number> | null;
  readonly bankAssign: BankAssign | null;
  // The slot metas read from the pedal (slot list, picker, bank grid), keyed by the slot asked for.
  readonly slotMetas: ReadonlyMap<number, PresetMeta>;
  // The slot images read (a backup reads them all; the sync marks compare them with the library).
  readonly slotImages: ReadonlyMap<number, Image>;
  readonly streams: Readonly<Record<StreamName, StreamWatch>>;
  readonly conn: ConnText;
  readonly page: Page;
}

type Mutable<T> = { -readonly [K in keyof T]: T[K] };

const unsubscribed: StreamWatch = { subscribed: false, lastFrameAt: 0 };

const s: Mutable<UiState> = {
  devicePath: null,
  deviceInfo: null,
  diag: null,
  editBuffer: null,
  baseline: null,
  syncedImage: null,
  libraryImages: new Map(),
  stateUnknown: false,
  unsaved: false,
  nameOverride: null,
  currentSlot: null,
  loadedLibraryFile: null,
  bufferWrittenByUi: false,
  engagedSinceConnect: false,
  sampleEditing: false,
  bypassed: false,
  activeFootswitch: null,
  lastPresetChangeAt: Number.NEGATIVE_INFINITY,
  mountedDrive: null,
  connectInProgress: false,
  pedalAwaited: false,
  globalSettings: null,
  bankAssign: null,
  slotMetas: new Map(),
  slotImages: new Map(),
  streams: { scope: unsubscribed, telemetry: unsubscribed },
  conn: { key: 'conn.disconnected' },
  page: 'edit',
};

export const ui: UiState = s;

// `change`: anything but the slots changed (batched); `slot`: what is known of that slot changed.
export const uiEvents = new Emitter<{ change: [state: UiState]; slot: [slot: number] }>();
let batching = 0;
let pending = false;

export const onUiChange = (listener: (state: UiState) => void): (() => void) => uiEvents.on('change', listener);

export const onSlotChange = (listener: (slot: number) => void): (() => void) => uiEvents.on('slot', listener);

function derive(): void {
  s.baseline = storedImage(s);
  s.unsaved = soundUnsaved(s);
}

function changed(): void {
  derive();
  if (batching > 0) {
    pending = true;
    return;
  }
  uiEvents.emit('change', ui);
}

// Several changes, one refresh at the end.
export function batch(change: () => void): void {
  batching++;
  try {
    change();
  } finally {
    batching--;
    if (batching === 0 && pending) {
      pending = false;
      changed();
    }
  }
}

export function setDevicePath(path: string | null): void {
  s.devicePath = path;
}

export function setDeviceInfo(info: DeviceInfo | null): void {
  s.deviceInfo = info;
  s.diag = info && (info.capture_anomalies > 0 || info.axi_canary_trips > 0)
    ? { cap: info.capture_anomalies, can: info.axi_canary_trips }
    : null;
  changed();
}

// A freshly read (or written) edit buffer. With a baseline reset it is the sound as found (what the mark compares
// with when nothing is recalled or loaded) and the typed name is dropped.
export function setEditBuffer(image: Image, resetBaseline: boolean): void {
  s.editBuffer = [...image];
  if (resetBaseline) {
    s.syncedImage = [...image];
    s.nameOverride = null;
  }
  changed();
}

// Single bytes of the edit buffer (a control moved here or on the pedal). Ignored without an edit buffer.
export function setEditBytes(changes: Iterable<readonly [id: number, value: number]>): void {
  const buffer = s.editBuffer;
  if (buffer === null) return;
  const next = [...buffer];
  for (const [id, value] of changes) if (id >= 0 && id < next.length) next[id] = value;
  s.editBuffer = next;
  changed();
}

// The sound was stored as `image`: into the loaded library file, else into the current slot.
export function setBaseline(image: Image): void {
  if (s.loadedLibraryFile !== null) setLibraryImage(s.loadedLibraryFile, image);
  else if (s.currentSlot !== null) setSlotImage(s.currentSlot, image);
  else {
    s.syncedImage = [...image];
    changed();
  }
}

export function setLibraryImage(file: string, image: Image): void {
  (s.libraryImages as Map<string, Image>).set(file, [...image]);
  changed();
}

export function setStateUnknown(unknown: boolean): void {
  s.stateUnknown = unknown;
  changed();
}

export function setPedalAwaited(awaited: boolean): void {
  s.pedalAwaited = awaited;
  changed();
}

export function setNameOverride(name: string | null): void {
  s.nameOverride = name;
  changed();
}

export function setCurrentSlot(slot: number | null): void {
  s.currentSlot = slot;
  changed();
}

export function setLoadedLibraryFile(file: string | null): void {
  s.loadedLibraryFile = file;
  changed();
}

export function setBufferWrittenByUi(): void {
  s.bufferWrittenByUi = true;
  changed();
}

export interface StatusChange {
  readonly footswitch: boolean;
  readonly bypassed: boolean;
  readonly sampleEditing: boolean;
}

// The status bits of status_read or a scope frame; says which of them changed. Seeing the pedal engaged while
// synced (and not sample editing) marks it engaged since connect.
export function applyStatus(bits: StatusBits): StatusChange {
  const change = {
    footswitch: bits.footswitch !== s.activeFootswitch,
    bypassed: bits.bypassed !== s.bypassed,
    sampleEditing: bits.sampleEditing !== s.sampleEditing,
  };
  const engaged = !s.engagedSinceConnect && s.editBuffer !== null && !bits.bypassed && !bits.sampleEditing;
  s.activeFootswitch = bits.footswitch;
  s.bypassed = bits.bypassed;
  s.sampleEditing = bits.sampleEditing;
  if (engaged) s.engagedSinceConnect = true;
  if (change.footswitch || change.bypassed || change.sampleEditing || engaged) changed();
  return change;
}

export function notePresetChange(now: number): void {
  s.lastPresetChangeAt = now;
}

export function setMountedDrive(mount: string | null): void {
  s.mountedDrive = mount;
  changed();
}

export function setConnectInProgress(flag: boolean): void {
  s.connectInProgress = flag;
  changed();
}

export function setGlobalSettings(settings: ReadonlyMap<number, number> | null): void {
  s.globalSettings = settings === null ? null : new Map(settings);
  changed();
}

export function setGlobalSetting(id: number, value: number): void {
  if (s.globalSettings === null) return;
  s.globalSettings = new Map(s.globalSettings).set(id, value);
  changed();
}

export function setBankAssign(table: BankAssign | null): void {
  s.bankAssign = table;
  changed();
}

const slotMetas = s.slotMetas as Map<number, PresetMeta>;
const slotImages = s.slotImages as Map<number, Image>;

export function setSlotMeta(slot: number, meta: PresetMeta): void {
  slotMetas.set(slot, meta);
  uiEvents.emit('slot', slot);
}

// The current slot's image is what the unsaved mark compares with: a change of it is a change of the state too.
function slotChanged(slot: number): void {
  uiEvents.emit('slot', slot);
  if (slot === s.currentSlot) changed();
}

export function setSlotImage(slot: number, image: Image): void {
  slotImages.set(slot, [...image]);
  slotChanged(slot);
}

// A slot was written: its image is no longer known; its meta is the one given, or the old one until read again.
export function setSlotWritten(slot: number, meta: PresetMeta | null): void {
  slotImages.delete(slot);
  if (meta !== null) slotMetas.set(slot, meta);
  slotChanged(slot);
}

export function setStreamSubscribed(stream: StreamName, subscribed: boolean, now: number): void {
  s.streams = { ...s.streams, [stream]: { subscribed, lastFrameAt: now } };
}

export function noteFrame(stream: StreamName, now: number): void {
  const watch = s.streams[stream];
  s.streams = { ...s.streams, [stream]: { ...watch, lastFrameAt: now } };
}

export function setConn(conn: ConnText): void {
  s.conn = conn;
  changed();
}

export function setPage(page: Page): void {
  s.page = page;
  changed();
}

// The sound's side of the state as the pedal left: what a return of the same pedal with the same sound resumes.
export interface WorkLeft {
  readonly editBuffer: Image;
  readonly syncedImage: Image | null;
  readonly nameOverride: string | null;
  readonly currentSlot: number | null;
  readonly loadedLibraryFile: string | null;
  readonly bufferWrittenByUi: boolean;
}

export function workLeft(): WorkLeft | null {
  if (s.editBuffer === null) return null;
  const { editBuffer, syncedImage, nameOverride, currentSlot, loadedLibraryFile, bufferWrittenByUi } = s;
  return { editBuffer, syncedImage, nameOverride, currentSlot, loadedLibraryFile, bufferWrittenByUi };
}

// The edit buffer was read again and is the one left: the rest comes back. A slot the pedal reported since
// stays (the status is the newer word).
export function resumeWork(w: WorkLeft): void {
  s.syncedImage = w.syncedImage;
  s.nameOverride = w.nameOverride;
  s.currentSlot ??= w.currentSlot;
  s.loadedLibraryFile = w.loadedLibraryFile;
  s.bufferWrittenByUi = w.bufferWrittenByUi;
  changed();
}

// Everything learnt from the pedal goes, its slots too; the device path, the device info, the mount and the page
// stay.
export function resetDeviceState(): void {
  const known = new Set([...slotMetas.keys(), ...slotImages.keys()]);
  slotMetas.clear();
  slotImages.clear();
  for (const slot of [...known].sort((a, b) => a - b)) uiEvents.emit('slot', slot);
  batch(() => {
    s.editBuffer = null;
    s.syncedImage = null;
    s.stateUnknown = false;
    s.nameOverride = null;
    s.currentSlot = null;
    s.loadedLibraryFile = null;
    s.bufferWrittenByUi = false;
    s.engagedSinceConnect = false;
    applyStatus(NO_STATUS);
    s.diag = null;
    s.globalSettings = null;
    s.bankAssign = null;
    changed();
  });
}
