// Reading one slot from the pedal, with the retries the page's runs allow: a failed read is logged and tried again
// 150 ms later, and the last failure's text is what the caller reports. A written slot is read again here too.

import { required } from '../../common/record';
import { errorText } from '../../error-text';
import { invoke } from '../../ipc';
import { type Image, parsePresetMeta, parsePresetRead, type PresetMeta } from '../../preset';
import { log } from '../../shell';
import { setSlotMeta, setSlotWritten } from '../../state';

const RETRY_MS = 150;

const sleep = (ms: number): Promise<void> =>
  new Promise((resolve) => {
    setTimeout(resolve, ms);
  });

async function withTries<T>(what: string, tries: number, read: () => Promise<T>): Promise<T> {
  for (let attempt = 1; ; attempt++) {
    try {
      return await read();
    } catch (e) {
      if (attempt >= tries) throw e;
      log(`${what} failed (try ${attempt} of ${tries}), trying again: ${errorText(e)}`);
      await sleep(RETRY_MS);
    }
  }
}

export const readMeta = (slot: number, tries: number): Promise<PresetMeta> =>
  withTries(`preset_meta_read ${slot}`, tries, async () => required(parsePresetMeta(await invoke('preset_meta_read', { slot }))));

export const readImage = (slot: number, tries: number): Promise<Image> =>
  withTries(`preset_read ${slot}`, tries, async () => required(parsePresetRead(await invoke('preset_read', { slot }))).vps);

// A slot was written (here or by the editor): its image is no longer known, its meta is read again unless the
// writer read it already. Gives the new meta, or null when the read failed (logged).
export async function slotWritten(slot: number, known: PresetMeta | null = null): Promise<PresetMeta | null> {
  setSlotWritten(slot, known);
  if (known !== null) return known;
  try {
    const meta = await readMeta(slot, 2);
    setSlotMeta(slot, meta);
    return meta;
  } catch (e) {
    log(`preset_meta_read ${slot} failed: ${errorText(e)}`);
    return null;
  }
}
