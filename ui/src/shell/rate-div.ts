// The scope stream's rate divider from the developer field: a whole number 0-255; anything else is 0, the
// pedal's default of about 30 frames a second.
export function rateDivFrom(text: string): number {
  const trimmed = text.trim();
  if (!/^\d+$/.test(trimmed)) return 0;
  const n = Number(trimmed);
  return n <= 255 ? n : 0;
}
