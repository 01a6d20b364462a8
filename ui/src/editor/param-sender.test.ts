import { describe, expect, it } from 'vitest';

import type { ParamValue } from '../params/param-def';
import { filterNotify, rememberSent } from './echo-filter';
import { IDLE_SENDER, MAX_PAIRS, type SenderState, notePedalValues, settleSend, submitParam } from './param-sender';

// Drives the sender like the DOM layer: submits, then answers each param_set in turn with the given outcomes.
function drive(state: SenderState, submits: readonly ParamValue[], pedal: number) {
  const sends: (readonly ParamValue[])[] = [];
  for (const pair of submits) {
    const step = submitParam(state, pair, pedal);
    state = step.state;
    if (step.send) sends.push(step.send);
  }
  return { state, sends };
}

describe('parameter sender', () => {
  it('sends the first and the last value of a fast drag and skips the middle', () => {
    const drag = [10, 11, 12, 13].map((value) => ({ id: 17, value }));
    const { state, sends } = drive(IDLE_SENDER, drag, 9);
    expect(sends).toEqual([[{ id: 17, value: 10 }]]);
    const first = settleSend(state, true);
    expect([first.send, first.store]).toEqual([[{ id: 17, value: 13 }], []]);
    const last = settleSend(first.state, true);
    expect([last.send, last.store, last.state]).toEqual([null, [{ id: 17, value: 13 }], IDLE_SENDER]);
  });

  it('keeps the last value of each knob turned during one round trip', () => {
    const { state } = drive(IDLE_SENDER, [{ id: 1, value: 5 }, { id: 2, value: 6 }, { id: 3, value: 7 }, { id: 2, value: 8 }], 0);
    expect(settleSend(state, true).send).toEqual([{ id: 2, value: 8 }, { id: 3, value: 7 }]);
  });

  it('sends at most 19 pairs in one param_set', () => {
    const many = Array.from({ length: MAX_PAIRS + 3 }, (_, id) => ({ id, value: 1 }));
    const { state } = drive(IDLE_SENDER, [{ id: 100, value: 1 }, ...many], 0);
    const next = settleSend(state, true);
    expect(next.send).toHaveLength(MAX_PAIRS);
    expect(settleSend(next.state, true).send).toHaveLength(3);
  });

  it('after a failure tells which value the pedal holds, so the control goes back to it', () => {
    const { state } = drive(IDLE_SENDER, [{ id: 17, value: 40 }], 30);
    expect(settleSend(state, false)).toMatchObject({ revert: [{ id: 17, value: 30 }], store: [], state: IDLE_SENDER });
  });

  it('on a failure with a newer value parked, sends that instead of reverting', () => {
    const { state } = drive(IDLE_SENDER, [{ id: 17, value: 40 }, { id: 17, value: 50 }], 30);
    const failed = settleSend(state, false);
    expect([failed.revert, failed.send]).toEqual([[], [{ id: 17, value: 50 }]]);
    // The first value never arrived, so the pedal still holds 30.
    expect(settleSend(failed.state, false).revert).toEqual([{ id: 17, value: 30 }]);
  });

  it('reverts to a value confirmed by an earlier send of the same drag', () => {
    const { state } = drive(IDLE_SENDER, [{ id: 17, value: 40 }, { id: 17, value: 50 }], 30);
    expect(settleSend(settleSend(state, true).state, false).revert).toEqual([{ id: 17, value: 40 }]);
  });

  it('reverts to the value the pedal itself reported meanwhile', () => {
    const { state } = drive(IDLE_SENDER, [{ id: 17, value: 40 }], 30);
    expect(settleSend(notePedalValues(state, [{ id: 17, value: 90 }]), false).revert).toEqual([{ id: 17, value: 90 }]);
  });

  it('drops what is parked once the pedal is sample editing', () => {
    const { state } = drive(IDLE_SENDER, [{ id: 17, value: 40 }, { id: 17, value: 50 }], 30);
    expect(settleSend(state, true, false)).toMatchObject({ send: null, state: IDLE_SENDER });
  });
});

describe('echo filter', () => {
  const log = rememberSent(new Map(), [{ id: 17, value: 40 }], 1000);

  it.each([
    { name: 'drops the echo of a sent value', entry: { id: 17, value: 40 }, now: 1199, kept: 0 },
    { name: 'keeps the same value 200 ms later', entry: { id: 17, value: 40 }, now: 1200, kept: 1 },
    { name: 'keeps a different value', entry: { id: 17, value: 41 }, now: 1001, kept: 1 },
    { name: 'keeps another id', entry: { id: 18, value: 40 }, now: 1001, kept: 1 },
  ])('$name', ({ entry, now, kept }) => {
    expect(filterNotify([entry], log, now, false).kept).toHaveLength(kept);
  });

  it('drops the late echo of an earlier value of a drag, and keeps values older than the window', () => {
    const drag = rememberSent(rememberSent(rememberSent(new Map(), [{ id: 17, value: 40 }], 1000), [{ id: 17, value: 45 }], 1050), [{ id: 17, value: 50 }], 1100);
    expect(filterNotify([{ id: 17, value: 45 }], drag, 1150, false).kept).toEqual([]);
    expect(filterNotify([{ id: 17, value: 50 }], drag, 1150, false).kept).toEqual([]);
    // Sent 210 ms before: the pedal's own knob, not an echo.
    expect(filterNotify([{ id: 17, value: 40 }], drag, 1210, false).kept).toEqual([{ id: 17, value: 40 }]);
    // What left the window is forgotten at the next send.
    expect(rememberSent(drag, [{ id: 18, value: 1 }], 1240).get(17)?.map((s) => s.value)).toEqual([45, 50]);
  });

  it('keeps only global settings while sample editing, counting the rest', () => {
    const entries = [{ id: 5, value: 1 }, { id: 256, value: 1 }, { id: 6, value: 2 }];
    expect(filterNotify(entries, log, 0, true)).toEqual({ kept: [{ id: 256, value: 1 }], ignoredWhileSampleEditing: 2 });
  });
});
