// The scope (0) and telemetry (2) streams: subscribing, their frame counters, and the watchdog that subscribes
// a stalled stream again.

import { Runs } from '../common/scope';
import { frame } from './frame';
import { isNumber, isRecord } from '../common/record';
import { byId } from '../dom';
import { errorText } from '../error-text';
import { invoke } from '../ipc';
import { type StreamName, noteFrame, setStreamSubscribed, ui } from '../state';
import { log } from './event-log';
import { rateDivFrom } from './rate-div';

const STREAM_ID: Record<StreamName, number> = { scope: 0, telemetry: 2 };
const WATCH_EVERY_MS = 1000;
const STALL_MS = 10_000;

export function scopeRateDiv(): number {
  return rateDivFrom(byId('viz-rate-div', HTMLInputElement).value);
}

function rateDiv(stream: StreamName): number {
  return stream === 'scope' ? scopeRateDiv() : 0;
}

// Subscribes (or unsubscribes) one stream. A failed subscription is logged and leaves the stream as it was; an
// unsubscription counts as done either way (the link may be gone already), and logs only when asked.
export async function subscribe(stream: StreamName, enable: boolean, logFailure = true): Promise<boolean> {
  const args = { streamId: STREAM_ID[stream], enable, rateDiv: enable ? rateDiv(stream) : 0 };
  try {
    await invoke('stream_subscribe', args);
    setStreamSubscribed(stream, enable, performance.now());
    return true;
  } catch (e) {
    if (logFailure) log(`stream_subscribe failed: ${errorText(e)}`);
    if (!enable) setStreamSubscribed(stream, false, performance.now());
    return false;
  }
}

const watchdogs = new Runs(frame);
// Runs that need the link to themselves (a backup reading every slot) hold the streams off; meanwhile the
// watchdog must not take a missing frame for a stall and switch them back on.
let pauseHolders = 0;
let resumeAfterPause: StreamName[] = [];

export function startWatchdog(): void {
  watchdogs.start().interval(() => {
    if (pauseHolders > 0) return;
    const now = performance.now();
    for (const stream of ['scope', 'telemetry'] as const) {
      const watch = ui.streams[stream];
      if (!watch.subscribed || now - watch.lastFrameAt <= STALL_MS) continue;
      noteFrame(stream, now);
      log(`stream ${STREAM_ID[stream]} (${stream}) stalled: no frame for ${STALL_MS / 1000} s, subscribing again`);
      void subscribe(stream, true);
    }
  }, WATCH_EVERY_MS);
}

// Also marks both streams unsubscribed.
export function stopWatchdog(): void {
  watchdogs.stop();
  const now = performance.now();
  setStreamSubscribed('scope', false, now);
  setStreamSubscribed('telemetry', false, now);
  // The link is gone: a pause that ends later has nothing to switch back on.
  resumeAfterPause = [];
}

// Switches both streams off until the returned function is called (once); the last holder to let go switches
// back on the streams that were on when the first one paused, unless the link was closed meanwhile.
export async function pauseStreams(): Promise<() => Promise<void>> {
  pauseHolders++;
  if (pauseHolders === 1) {
    resumeAfterPause = (['scope', 'telemetry'] as const).filter((stream) => ui.streams[stream].subscribed);
    for (const stream of resumeAfterPause) await subscribe(stream, false);
  }
  let held = true;
  return async () => {
    if (!held) return;
    held = false;
    pauseHolders--;
    if (pauseHolders > 0) return;
    const resume = resumeAfterPause;
    resumeAfterPause = [];
    for (const stream of resume) await subscribe(stream, true);
  };
}

// Frame counters of the developer drawer, written at most once per animation frame.
const counts = { viz: 0, telem: 0 };
let lastViz = '';
let drawQueued = false;

function drawCounts(): void {
  drawQueued = false;
  byId('viz-count', HTMLSpanElement).textContent = `${counts.viz}${lastViz}`;
  byId('telem-count', HTMLSpanElement).textContent = `telem: ${counts.telem}`;
}

function queueCounts(): void {
  if (drawQueued) return;
  drawQueued = true;
  frame.frame(drawCounts);
}

export function resetFrameCounts(): void {
  counts.viz = 0;
  counts.telem = 0;
  lastViz = '';
  queueCounts();
}

function field(frame: unknown, key: string): string {
  const value = isRecord(frame) ? frame[key] : undefined;
  return isNumber(value) ? String(value) : '?';
}

export function countVizFrame(frame: unknown): void {
  counts.viz++;
  lastViz = `  type=${field(frame, 'viz_type')} engage=${field(frame, 'engage_level')} rms=${field(frame, 'rms')}`;
  noteFrame('scope', performance.now());
  queueCounts();
}

export function countTelemFrame(): void {
  counts.telem++;
  noteFrame('telemetry', performance.now());
  queueCounts();
}

// The developer drawer's own buttons for the scope stream.
export function wireStreamControls(): void {
  frame.listen(byId('viz-on', HTMLButtonElement), 'click', () => void subscribe('scope', true));
  frame.listen(byId('viz-off', HTMLButtonElement), 'click', () => void subscribe('scope', false));
}
