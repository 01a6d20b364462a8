// The pedal answers every on-screen edit with a notify-param of the same value. Those echoes are recognised by the
// value last sent for the id and dropped, so the control does not flash for the user's own edit.

import { GLOBAL_THRESHOLD, type ParamValue } from '../params/param-def';

export const ECHO_MS = 200;

export type SentLog = ReadonlyMap<number, { readonly value: number; readonly at: number }>;

export function rememberSent(log: SentLog, pairs: readonly ParamValue[], now: number): SentLog {
  const next = new Map(log);
  for (const { id, value } of pairs) next.set(id, { value, at: now });
  return next;
}

export interface NotifyFilter {
  readonly kept: readonly ParamValue[];
  // Sound parameters left out while the pedal is sample editing (its edit buffer is then the sampler's).
  readonly ignoredWhileSampleEditing: number;
}

export function filterNotify(entries: readonly ParamValue[], log: SentLog, now: number, sampleEditing: boolean): NotifyFilter {
  const fresh = entries.filter((e) => {
    const sent = log.get(e.id);
    return !(sent && sent.value === e.value && now - sent.at < ECHO_MS);
  });
  if (!sampleEditing) return { kept: fresh, ignoredWhileSampleEditing: 0 };
  const kept = fresh.filter((e) => e.id >= GLOBAL_THRESHOLD);
  return { kept, ignoredWhileSampleEditing: fresh.length - kept.length };
}
