// One line of the event log: local time HH:MM:SS.mmm, two spaces, the text.

const two = (n: number): string => String(n).padStart(2, '0');

export function logLine(at: Date, text: string): string {
  const ms = String(at.getMilliseconds()).padStart(3, '0');
  return `${two(at.getHours())}:${two(at.getMinutes())}:${two(at.getSeconds())}.${ms}  ${text}`;
}

export const LOG_LINES = 20;
