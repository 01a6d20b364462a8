// Preset image helpers shared by every page.
export { type Fingerprint, fingerprint, sameSound } from './fingerprint';
export { COLOR_HIGH, COLOR_LOW, IMAGE_SIZE, type Image, imagesDiffer, NAME_LENGTH, NAME_OFFSET, presetColor } from './image';
export { parsePresetMeta, parsePresetRead, type PresetMeta, type PresetRead } from './meta';
export { decodeName, encodeName, fileNameSeed, listName, UNNAMED } from './name';
export { isUnsaved, workingImage } from './working-image';
export { type SoundFacts, soundUnsaved, storedImage, type StoredSound } from './unsaved';
