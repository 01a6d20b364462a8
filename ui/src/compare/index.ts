// Comparing sounds: the difference dialog and its entry points. Other rooms open the dialog with two sides.

import './compare.css';
import { frame } from '../shell';
import { wireEditEntries } from './edit-entries';

export { closeDiff, isDiffOpen, openDiff } from './diff-dialog';
export { type Duplicates, findDuplicates } from './duplicates';
export { sameSoundKey, sameSoundMarks } from './same-sound-marks';
export { type DiffSide, editedSide, fileSide, namedSide, slotSide, storedSide } from './diff-side';

export function wireCompare(): void {
  wireEditEntries(frame);
}
