// A slot number as the pedal shows it: three digits, "007".
export function slotText(slot: number): string {
  return String(slot).padStart(3, '0');
}
