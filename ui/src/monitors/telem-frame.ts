// The "hid://telem-frame" payload: the pedal's modulation sources, one sample per frame.

export interface TelemFrame {
  // Modulation envelope, 0..255.
  readonly adsr: number;
  // LFO outputs and the envelope follower, -128..127.
  readonly lfo1: number;
  readonly lfo2: number;
  readonly env: number;
  // LFO phases, 0..255.
  readonly lfo1_phase: number;
  readonly lfo2_phase: number;
}
