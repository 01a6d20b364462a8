// The seven modulation matrix columns as the monitors see them.

export type MonitorKind = 'trace' | 'volume' | 'hardsync' | 'morph' | 'filter';

export interface ModTarget {
  readonly column: number;
  readonly name: string;
  // The id of the ADSR cell; LFO1, LFO2 and ENV follow it.
  readonly base: number;
  // The oscillator's volume parameter, for volume targets.
  readonly volId: number | null;
  readonly kind: MonitorKind;
}

export const MOD_TARGETS: readonly ModTarget[] = [
  { column: 0, name: 'A PITCH', base: 62, volId: null, kind: 'trace' },
  { column: 1, name: 'A VOL', base: 54, volId: 4, kind: 'volume' },
  { column: 2, name: 'HARDSYNC', base: 70, volId: null, kind: 'hardsync' },
  { column: 3, name: 'MORPH', base: 74, volId: null, kind: 'morph' },
  { column: 4, name: 'B PITCH', base: 66, volId: null, kind: 'trace' },
  { column: 5, name: 'B VOL', base: 58, volId: 11, kind: 'volume' },
  { column: 6, name: 'FILT FREQ', base: 78, volId: null, kind: 'filter' },
];
