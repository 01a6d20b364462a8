// All monitor panels of the EDIT page: their frame buffers and running state, drawn per telemetry frame.

import { type FrameBuffer, clear, createFrameBuffer } from '../common/frame-buffer';
import { type CurvePen, framePen } from './curve-pen';
import { traceAdsr } from './adsr-panel';
import { type EnvFollowerState, createEnvFollowerState, drawEnvFollower } from './env-follower-panel';
import { FILTER_CARD, FILTER_MONITOR, traceFilterView } from './filter-view';
import { drawHardSyncView } from './hard-sync-view';
import { type LfoPanelState, createLfoPanelState, drawLfoPanels } from './lfo-panel';
import { MOD_TARGETS } from './mod-targets';
import { drawMorphView } from './morph-view';
import { type ParamReader, paramOr0 } from './param-reader';
import type { TelemFrame } from './telem-frame';
import { type TraceState, createTraceState, drawTraceMonitor, resetTrace } from './trace-monitor';
import { HARD_SYNC_SHAPES, MORPH_TABLES, SILENT_CYCLE, SILENT_FRAMES } from './wave-tables';

export interface MonitorSet {
  // Shown by both LFO canvases.
  readonly lfo: FrameBuffer;
  readonly lfoState: LfoPanelState;
  // One per matrix column.
  readonly mod: readonly FrameBuffer[];
  // The trace state of each pitch or volume column; null for the other columns.
  readonly traces: readonly (TraceState | null)[];
  readonly filter: FrameBuffer;
  readonly env: FrameBuffer;
  readonly envState: EnvFollowerState;
  readonly adsr: readonly FrameBuffer[];
  readonly pens: {
    readonly mod: readonly CurvePen[];
    readonly filter: CurvePen;
    readonly adsr: readonly CurvePen[];
  };
}

// Tables the user put into the pedal's TABLE1–10 slots, converted to morph frames; null where not loaded.
// A MORPH view of a user table without frames shows a flat line.
export type UserTableFrames = readonly (Int8Array | null)[];

const isTrace = (column: number): boolean => {
  const kind = MOD_TARGETS[column]?.kind;
  return kind === 'trace' || kind === 'volume';
};

export function createMonitorSet(): MonitorSet {
  const mod = MOD_TARGETS.map(() => createFrameBuffer());
  const filter = createFrameBuffer();
  const adsr = [0, 1, 2].map(() => createFrameBuffer());
  return {
    lfo: createFrameBuffer(),
    lfoState: createLfoPanelState(),
    mod,
    traces: MOD_TARGETS.map((t) => (isTrace(t.column) ? createTraceState(t.kind === 'volume') : null)),
    filter,
    env: createFrameBuffer(),
    envState: createEnvFollowerState(),
    adsr,
    pens: { mod: mod.map(framePen), filter: framePen(filter), adsr: adsr.map(framePen) },
  };
}

// After a resync with a baseline reset.
export function resetTraces(set: MonitorSet): void {
  for (const target of MOD_TARGETS) {
    const trace = set.traces[target.column];
    if (trace) resetTrace(trace, target.kind === 'volume');
  }
}

// Oscillator A's hard-sync cycle: null when it is one whose data is not known, silence for other waves.
export function hardSyncCycleOf(wave: number): Float64Array | null {
  return wave <= 19 ? (HARD_SYNC_SHAPES[wave]?.cycle ?? null) : SILENT_CYCLE;
}

// Oscillator A's morph frames: null when they are not known, silence for waves that are not tables.
export function morphFramesOf(wave: number, user: UserTableFrames = []): Int8Array | null {
  if (wave >= 20 && wave <= 49) return MORPH_TABLES[wave - 20]?.frames ?? null;
  if (wave >= 80 && wave <= 89) return user[wave - 80] ?? SILENT_FRAMES;
  return SILENT_FRAMES;
}

// Also on every edit-buffer change. Blank without an edit buffer.
export function drawAdsrPanels(set: MonitorSet, p: ParamReader | null): void {
  for (let n = 0; n < set.adsr.length; n++) {
    const fb = set.adsr[n];
    const pen = set.pens.adsr[n];
    if (fb) clear(fb);
    if (p && pen) traceAdsr(pen, p, n);
  }
}

// One telemetry frame, in the pedal's order: LFOs, the seven monitors, the filter card, the envelope
// follower, the envelopes. The parameter panels stay blank without an edit buffer (p null).
export function drawMonitorFrame(set: MonitorSet, t: TelemFrame, p: ParamReader | null, user: UserTableFrames = []): void {
  drawLfoPanels(set.lfo, set.lfoState, t, p);
  for (const target of MOD_TARGETS) {
    const fb = set.mod[target.column];
    if (!fb) continue;
    clear(fb);
    if (!p) continue;
    const trace = set.traces[target.column];
    if (trace) drawTraceMonitor(fb, trace, target, t, p);
    else if (target.kind === 'hardsync') drawHardSyncView(fb, hardSyncCycleOf(paramOr0(p, 2)), t, p);
    else if (target.kind === 'morph') drawMorphView(fb, morphFramesOf(paramOr0(p, 2), user), t, p);
    else {
      const pen = set.pens.mod[target.column];
      if (pen) traceFilterView(pen, FILTER_MONITOR, t, p);
    }
  }
  clear(set.filter);
  if (p) traceFilterView(set.pens.filter, FILTER_CARD, t, p);
  drawEnvFollower(set.env, set.envState, t);
  drawAdsrPanels(set, p);
}
