// Pitches as note names: 440 Hz is A4, middle C (261.63 Hz) C4.

const PITCH_CLASSES = ['C', 'C#', 'D', 'D#', 'E', 'F', 'F#', 'G', 'G#', 'A', 'A#', 'B'] as const;

// The nearest note; null for anything that is not a positive, finite frequency, or lies below C-1 (8.18 Hz),
// where note numbers would turn negative and no name is defined.
export function noteName(hz: number | null): string | null {
  if (hz === null || !Number.isFinite(hz) || hz <= 0) return null;
  const m = Math.round(69 + 12 * Math.log2(hz / 440));
  if (m < 0 || !Number.isFinite(m)) return null;
  return `${PITCH_CLASSES[m % 12] ?? ''}${Math.floor(m / 12) - 1}`;
}

// The pitch of a converted sample's WAV comment "start,end,f0": with exactly three fields, the third as a
// decimal number when it is finite and above 0.
export function pitchFromComment(icmt: string | null): number | null {
  const fields = icmt?.split(',') ?? [];
  if (fields.length !== 3) return null;
  const f0 = Number.parseFloat(fields[2] ?? '');
  return Number.isFinite(f0) && f0 > 0 ? f0 : null;
}
