// The pedal answers every on-screen edit with a notify-param of the same value. Those echoes are recognised by
// the values sent for the id within the echo window and dropped, so the control does not flash for the user's
// own edit. A fast drag sends several values before the first echo is back: the echo of an earlier one must not
// move the knob back to it.

import { GLOBAL_THRESHOLD, type ParamValue } from '../params/param-def';

export const ECHO_MS = 200;

export interface SentValue {
  readonly value: number;
  readonly at: number;
}

// Per id, the values sent within the echo window, oldest first.
export type SentLog = ReadonlyMap<number, readonly SentValue[]>;

const recent = (sent: readonly SentValue[], now: number): SentValue[] => sent.filter((s) => now - s.at < ECHO_MS);

export function rememberSent(log: SentLog, pairs: readonly ParamValue[], now: number): SentLog {
  const next = new Map<number, readonly SentValue[]>();
  for (const [id, sent] of log) {
    const kept = recent(sent, now);
    if (kept.length > 0) next.set(id, kept);
  }
  for (const { id, value } of pairs) next.set(id, [...(next.get(id) ?? []), { value, at: now }]);
  return next;
}

export interface NotifyFilter {
  readonly kept: readonly ParamValue[];
  // Sound parameters left out while the pedal is sample editing (its edit buffer is then the sampler's).
  readonly ignoredWhileSampleEditing: number;
}

const isEcho = (e: ParamValue, log: SentLog, now: number): boolean =>
  log.get(e.id)?.some((s) => s.value === e.value && now - s.at < ECHO_MS) === true;

export function filterNotify(entries: readonly ParamValue[], log: SentLog, now: number, sampleEditing: boolean): NotifyFilter {
  const fresh = entries.filter((e) => !isEcho(e, log, now));
  if (!sampleEditing) return { kept: fresh, ignoredWhileSampleEditing: 0 };
  const kept = fresh.filter((e) => e.id >= GLOBAL_THRESHOLD);
  return { kept, ignoredWhileSampleEditing: fresh.length - kept.length };
}
