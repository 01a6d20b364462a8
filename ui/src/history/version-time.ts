// When a version was replaced, as the History view shows it: "today 14:02", "yesterday 09:15", "3 days ago"
// within a week, then the date. Days are calendar days of the computer's zone (`timeZone` for the tests).

import { keyed, type UiText } from '../common/text';

const DAY_MS = 86_400_000;
const WEEK_DAYS = 7;

function parts(ms: number, timeZone: string | undefined): { day: number; time: string; date: string } {
  const format = new Intl.DateTimeFormat('en-CA', {
    year: 'numeric',
    month: '2-digit',
    day: '2-digit',
    hour: '2-digit',
    minute: '2-digit',
    hourCycle: 'h23',
    ...(timeZone === undefined ? {} : { timeZone }),
  });
  const get = (type: string): string => format.formatToParts(ms).find((p) => p.type === type)?.value ?? '';
  const date = `${get('year')}-${get('month')}-${get('day')}`;
  // The calendar day as a count, so that a day of 23 or 25 hours still counts once.
  return { day: Math.round(Date.parse(`${date}T00:00:00Z`) / DAY_MS), time: `${get('hour')}:${get('minute')}`, date };
}

export function versionTime(atMs: number, nowMs: number, timeZone?: string): UiText {
  const at = parts(atMs, timeZone);
  const days = parts(nowMs, timeZone).day - at.day;
  if (days <= 0) return keyed('hist.time.today', { time: at.time });
  if (days === 1) return keyed('hist.time.yesterday', { time: at.time });
  if (days < WEEK_DAYS) return keyed('hist.time.days', { n: days });
  return at.date;
}
