// A slot as the pedal describes it (preset_meta_read) and a slot's image as it reads it (preset_read), checked
// where they enter the page.

import { isFlag, isImage, isText, isU16, isU8, type Parsed, type RecordOf, recordOf } from '../common/record';

const PRESET_META = { slot: isU8, exists: isFlag, name: isText, color: isU16 };
const PRESET_READ = { slot: isU8, vps: isImage };

export type PresetMeta = RecordOf<typeof PRESET_META>;
export type PresetRead = RecordOf<typeof PRESET_READ>;

export const parsePresetMeta = (v: unknown): Parsed<PresetMeta> => recordOf(v, 'preset meta', PRESET_META);

export const parsePresetRead = (v: unknown): Parsed<PresetRead> => recordOf(v, 'preset read', PRESET_READ);
