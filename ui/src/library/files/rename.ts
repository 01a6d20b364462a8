import { decodeName, encodeName, type Image } from '../../preset';
// Rename of a library entry: the name box's text goes into the image and names the new file.


export interface RenameCall {
  readonly vps: readonly number[];
  readonly name: string;
}

// The box starts with the entry's decoded name. Left as it is, the image keeps its own name bytes: re-encoding
// the decoded text would turn "·" placeholders into other bytes and trailing spaces into zeros. An empty box
// names the preset "PRESET".
export function renameCall(image: Image, boxText: string): RenameCall {
  const decoded = decodeName(image);
  if (boxText === decoded && decoded.trim() !== '') return { vps: [...image], name: decoded };
  const name = boxText.trim() || 'PRESET';
  return { vps: encodeName(image, name), name };
}
