// Beside a slot or library row: where the same sound also is ("= BIG_SAW.vps", "= slot 012") and the warning
// "same name, different sound".

import { element } from '../common/elements';
import { shownText } from '../common/text';
import { alsoAt, type Duplicates, nameClashMark, type Place } from './duplicates';

export function sameSoundMarks(d: Duplicates, place: Place): HTMLElement[] {
  const also = alsoAt(d, place).map(shownText);
  const clash = nameClashMark(d, place);
  return [
    ...(also.length === 0 ? [] : [element('span', 'row-also', also.join(' '))]),
    ...(clash === null ? [] : [element('span', 'row-clash', shownText(clash))]),
  ];
}

// What the marks read, to redraw a row only when they change.
export const sameSoundKey = (d: Duplicates, place: Place): string =>
  [...alsoAt(d, place).map(shownText), nameClashMark(d, place) === null ? '' : '!'].join('|');
