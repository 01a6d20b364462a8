// Sets the header's connection text: a string-table key of the connection texts, with its arguments.

import type { StringArgs } from '../strings';
import { setConn } from '../state';
import type { ConnKey } from './conn-text';

export function setConnText(key: ConnKey, args?: StringArgs): void {
  setConn(args === undefined ? { key } : { key, args });
}
