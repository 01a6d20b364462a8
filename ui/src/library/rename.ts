// Rename of a library entry: the name box's text goes into the image and names the new file.

import type { Image, PresetCodec } from './preset-codec';

export interface RenameCall {
  readonly vps: readonly number[];
  readonly name: string;
}

// The box starts with the entry's decoded name. Left as it is, the image keeps its own name bytes: re-encoding
// the decoded text would turn "·" placeholders into other bytes and trailing spaces into zeros. An empty box
// names the preset "PRESET".
export function renameCall(image: Image, boxText: string, codec: PresetCodec): RenameCall {
  const decoded = codec.decodeName(image);
  if (boxText === decoded && decoded.trim() !== '') return { vps: [...image], name: decoded };
  const name = boxText.trim() || 'PRESET';
  return { vps: codec.encodeName(image, name), name };
}
