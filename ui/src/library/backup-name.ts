import { fileNameSeed } from '../preset';
import { slotNumber } from '../common/slots';
// Names inside a backup set: the set's stamp and one preset file name per slot.


// From the decoded name: keep A-Z, a-z, 0-9, space, "_", "-", "!" and "?"; "?" becomes "_"; trailing spaces
// and underscores go; spaces become "_"; "preset" when nothing is left.
export function backupName(name: string): string {
  const kept = name
    .replace(/[^A-Za-z0-9 _\-!?]/g, '')
    .replace(/\?/g, '_')
    .replace(/[ _]+$/, '')
    .replace(/ /g, '_');
  return fileNameSeed(kept);
}

// "slot012_MY_PRESET.vps"
export const backupFileName = (slot: number, name: string): string => `slot${slotNumber(slot)}_${backupName(name)}.vps`;

// The local time as "20250131_235959". `timeZone` undefined: the computer's own zone.
export function backupStamp(ms: number, timeZone?: string): string {
  const options: Intl.DateTimeFormatOptions = {
    year: 'numeric',
    month: '2-digit',
    day: '2-digit',
    hour: '2-digit',
    minute: '2-digit',
    second: '2-digit',
    hourCycle: 'h23',
  };
  if (timeZone !== undefined) options.timeZone = timeZone;
  const parts = new Intl.DateTimeFormat('en-US', options).formatToParts(ms);
  const part = (type: Intl.DateTimeFormatPartTypes): string => parts.find((p) => p.type === type)?.value ?? '';
  return `${part('year')}${part('month')}${part('day')}_${part('hour')}${part('minute')}${part('second')}`;
}
