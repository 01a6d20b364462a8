// File times as the lists show them, in the "en-US" style: "01/31, 11:59 PM"; INFO adds the year,
// "01/31/2025, 11:59 PM". Times are milliseconds since 1970; 0 means the core could not read one.

const DATE_LOCALE = 'en-US';

export const NO_DATE = '—';

const PARTS = { month: '2-digit', day: '2-digit', hour: '2-digit', minute: '2-digit', hour12: true } as const;

// Newer ICU data puts a narrow no-break space before AM/PM; the texts use a plain one whatever the engine.
const plainSpaces = (text: string): string => text.replace(/[\u202f\u00a0\u2009]/g, ' ');

// `timeZone` undefined: the computer's own zone.
function format(ms: number, withYear: boolean, timeZone: string | undefined): string {
  if (!(ms > 0) || !Number.isFinite(ms)) return NO_DATE;
  const options: Intl.DateTimeFormatOptions = withYear ? { ...PARTS, year: 'numeric' } : { ...PARTS };
  if (timeZone !== undefined) options.timeZone = timeZone;
  return plainSpaces(new Intl.DateTimeFormat(DATE_LOCALE, options).format(ms));
}

export const listDate = (ms: number, timeZone?: string): string => format(ms, false, timeZone);

export const infoDate = (ms: number, timeZone?: string): string => format(ms, true, timeZone);
