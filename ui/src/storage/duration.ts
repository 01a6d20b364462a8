// A WAV's playing time as the lists show it: "4.0s" below ten seconds, "12s" from ten up.
//
// A file the core has not converted (`converted` false) at 44.1 kHz or more plays at half its rate on the
// pedal, which converts it after eject; device slots always count as not converted here.

export function durationText(frames: number, rate: number, converted: boolean): string | null {
  if (!(rate > 0)) return null;
  const effective = !converted && rate >= 44100 ? rate / 2 : rate;
  const seconds = frames / effective;
  return `${seconds >= 10 ? seconds.toFixed(0) : seconds.toFixed(1)}s`;
}
