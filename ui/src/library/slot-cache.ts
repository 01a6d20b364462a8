// What the page knows of the pedal's slots: the metas read (shared by the slot list, the picker and the bank
// grid) and the images read (a backup reads them all; the sync marks compare them with the library). Writing a
// slot drops its image and reads its meta again. Listeners hear which slot changed.

import { errorText } from '../error-text';
import { log } from '../shell';
import type { Image } from './preset-codec';
import type { PresetMeta } from './records';
import { readMeta } from './slot-reads';

type Listener = (slot: number) => void;

const metas = new Map<number, PresetMeta>();
const images = new Map<number, Image>();
const listeners = new Set<Listener>();

export function onSlotChange(listener: Listener): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

function changed(slot: number): void {
  for (const listener of [...listeners]) listener(slot);
}

// Keyed by the slot asked for: that is the row it fills.
export function cacheMeta(slot: number, meta: PresetMeta): void {
  metas.set(slot, meta);
  changed(slot);
}

export const cachedMeta = (slot: number): PresetMeta | undefined => metas.get(slot);

export const cachedMetas = (): Iterable<PresetMeta> => metas.values();

export function cacheImage(slot: number, image: Image): void {
  images.set(slot, [...image]);
  changed(slot);
}

export const cachedImages = (): ReadonlyMap<number, Image> => images;

// A slot was written (here or by the editor): its image is no longer known, its meta is read again unless the
// writer read it already. Gives the new meta, or null when the read failed (logged).
export async function slotWritten(slot: number, known: PresetMeta | null = null): Promise<PresetMeta | null> {
  images.delete(slot);
  if (known !== null) {
    cacheMeta(slot, known);
    return known;
  }
  try {
    const meta = await readMeta(slot, 2);
    cacheMeta(slot, meta);
    return meta;
  } catch (e) {
    changed(slot);
    log(`preset_meta_read ${slot} failed: ${errorText(e)}`);
    return null;
  }
}
