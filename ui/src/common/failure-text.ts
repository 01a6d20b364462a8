// What a failure means for the player, in one plain sentence from the string table. The core's own text stays
// what a bug report needs; this only goes before it. The kinds are found anywhere in the text, because callers
// put the operation in front of the core's text ("preset_write (slot 0) failed: device returned StorageError").
// A text no kind knows has no sentence and shows as it came.

import { slotNumber } from './slots';
import { t, type StringKey } from '../strings';

// What the caller was doing, where a sentence can say more with it.
export interface FailureContext {
  readonly op?: 'save' | 'backup';
  readonly slot?: number;
  // What the pedal holds was read back after the failure and is what the screen shows.
  readonly readBack?: boolean;
}

interface Kind {
  readonly match: RegExp;
  readonly sentence: (found: RegExpExecArray, context: FailureContext) => string | null;
}

const plain =
  (key: StringKey) =>
  (): string =>
    t(key);

// Slots are shown with three digits, as on the pedal's own list.

// Error numbers shared by Linux and macOS; any other is left to the core's text.
const OS_ERRORS: Readonly<Record<number, StringKey>> = {
  1: 'fail.os.denied',
  2: 'fail.os.missing',
  5: 'fail.os.io',
  13: 'fail.os.denied',
  17: 'fail.os.exists',
  28: 'fail.os.full',
  30: 'fail.os.read_only',
};

const disconnected = (_found: RegExpExecArray, context: FailureContext): string =>
  t(context.op === 'backup' ? 'fail.disconnected.backup' : 'fail.disconnected');

// In order: the first kind found gives the sentence.
const KINDS: readonly Kind[] = [
  {
    match: /device returned StorageError/,
    sentence: (_found, context) =>
      context.op === 'save' && context.slot !== undefined
        ? t('fail.storage_error.save', { slot: slotNumber(context.slot) })
        : t('fail.storage_error'),
  },
  { match: /device returned Busy/, sentence: plain('fail.busy') },
  { match: /device returned BadArg/, sentence: plain('fail.bad_arg') },
  { match: /device returned CrcError/, sentence: plain('fail.crc_error') },
  { match: /device returned Unsupported/, sentence: plain('fail.unsupported') },
  { match: /device returned Unknown\(\d+\)/, sentence: plain('fail.unknown_status') },
  { match: /no response to request 0x[0-9A-F]{2} \(SEQ \d+\) within \d+m?s/, sentence: plain('fail.timeout') },
  {
    match: /arrived incomplete|response too short|malformed PARAM_GET response/,
    sentence: plain('fail.incomplete'),
  },
  { match: /vps CRC mismatch/, sentence: plain('fail.preset_damaged') },
  { match: /(?:^|: )not connected$/, sentence: disconnected },
  { match: /I\/O thread is gone/, sentence: disconnected },
  { match: /failed to open device: .*Permission denied/, sentence: plain('fail.open_denied') },
  { match: /failed to open device: /, sentence: plain('fail.open') },
  { match: /VORLANE drive is not mounted/, sentence: plain('fail.not_mounted') },
  {
    match: /shorter than 8-byte header \+ payload|bad magic \(|unknown type nibble 0x/,
    sentence: plain('fail.fw_not_firmware'),
  },
  { match: /bytes exceeds the app area limit/, sentence: plain('fail.fw_too_large') },
  {
    match: /NOR target 0x[0-9A-F]{8} (?:is not on a 64KB boundary|\+ \d+ overlaps the FAT area)|NOR payload \d+ is not a multiple of 64KB/,
    sentence: plain('fail.fw_bad_nor'),
  },
  { match: /sha256 mismatch \(sidecar/, sentence: plain('fail.fw_checksum') },
  { match: /bad \.sha256 sidecar/, sentence: plain('fail.fw_sidecar') },
  { match: /file must be inside the library folder/, sentence: plain('fail.outside_library') },
  { match: /verify mismatch near offset/, sentence: plain('fail.verify') },
  {
    match: /\(os error (\d+)\)/,
    sentence: (found) => {
      const key = OS_ERRORS[Number(found[1])];
      return key === undefined ? null : t(key);
    },
  },
];

function kindSentence(text: string, context: FailureContext): string | null {
  for (const kind of KINDS) {
    const found = kind.match.exec(text);
    if (found) return kind.sentence(found, context);
  }
  return null;
}

// The sentence for a failure's text, or null when no kind knows it and nothing was read back.
export function failureSentence(text: string, context: FailureContext = {}): string | null {
  const sentence = kindSentence(text, context);
  if (!context.readBack) return sentence;
  return sentence === null ? t('fail.read_back') : `${sentence} ${t('fail.read_back')}`;
}
