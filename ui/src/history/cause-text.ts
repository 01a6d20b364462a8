// What replaced a version, in words: from the op the page gave its write, else from the command that made it
// (a script's write, or one of a page from before ops were named).

import { parseWriteOp } from '../common/write-op';
import { keyed, type UiText } from '../common/text';

const BY_COMMAND: Readonly<Record<string, UiText>> = {
  preset_write: keyed('hist.cause.preset_write'),
  library_overwrite: keyed('hist.cause.library_overwrite'),
  library_rename: keyed('hist.cause.library_rename'),
  library_delete: keyed('hist.cause.library_delete'),
};

export function causeText(op: string, cause: string): UiText {
  const parsed = parseWriteOp(op);
  if (parsed !== null) {
    const detail = parsed.detail ?? '';
    switch (parsed.kind) {
      case 'overwrite':
      case 'file_overwrite':
        return keyed('hist.cause.overwrite');
      case 'save_as':
        return keyed('hist.cause.save_as');
      case 'slot_from':
        return keyed('hist.cause.slot_from', { file: detail });
      case 'restore':
        return keyed('hist.cause.restore', { set: detail });
      case 'restore_all':
        return keyed('hist.cause.restore_all', { set: detail });
      case 'version':
        return keyed('hist.cause.version');
      case 'undo':
        return keyed('hist.cause.undo');
    }
  }
  return BY_COMMAND[cause] ?? cause;
}
