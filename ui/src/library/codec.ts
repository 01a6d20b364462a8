// The preset module's name and colour rules, as the page logic takes them.

import { decodeName, encodeName, presetColor } from '../preset';
import type { PresetCodec } from './preset-codec';

export const codec: PresetCodec = { decodeName, encodeName, presetColor };
