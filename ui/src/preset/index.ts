// Preset image helpers shared by every page.
export { type Fingerprint, fingerprint, sameSound } from './fingerprint';
export { COLOR_HIGH, COLOR_LOW, IMAGE_SIZE, type Image, imagesDiffer, NAME_LENGTH, NAME_OFFSET, presetColor } from './image';
export { decodeName, encodeName } from './name';
export { isUnsaved, workingImage } from './working-image';
