// Reading one slot from the pedal, with the retries the page's runs allow: a failed read is tried again 150 ms
// later, and the last failure's text is what the caller reports.

import { invoke } from '../ipc';
import { required } from '../shell/records';
import type { Image } from './preset-codec';
import { parsePresetMeta, parsePresetRead, type PresetMeta } from './records';

const RETRY_MS = 150;

const sleep = (ms: number): Promise<void> =>
  new Promise((resolve) => {
    setTimeout(resolve, ms);
  });

async function withTries<T>(tries: number, read: () => Promise<T>): Promise<T> {
  for (let attempt = 1; ; attempt++) {
    try {
      return await read();
    } catch (e) {
      if (attempt >= tries) throw e;
      await sleep(RETRY_MS);
    }
  }
}

export const readMeta = (slot: number, tries: number): Promise<PresetMeta> =>
  withTries(tries, async () => required(parsePresetMeta(await invoke('preset_meta_read', { slot }))));

export const readImage = (slot: number, tries: number): Promise<Image> =>
  withTries(tries, async () => required(parsePresetRead(await invoke('preset_read', { slot }))).vps);
