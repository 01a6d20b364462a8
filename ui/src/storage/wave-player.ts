// Playing a converted wave through Web Audio: one at a time, started and stopped by its row's play button.

import { sampleSignal, SWEEP_RATE, tableSweep } from './table-sweep';
import type { WavePreview } from './wave-preview';

const LEVEL = 0.5;

let context: AudioContext | null = null;
let playing: { source: AudioBufferSourceNode; button: HTMLButtonElement } | null = null;

function showPlaying(button: HTMLButtonElement, on: boolean): void {
  button.setAttribute('aria-pressed', String(on));
}

export function stopPlaying(): void {
  const current = playing;
  playing = null;
  if (!current) return;
  current.source.onended = null;
  current.source.stop();
  showPlaying(current.button, false);
}

function bufferOf(ctx: AudioContext, preview: WavePreview): { buffer: AudioBuffer; loop: boolean } {
  const table = preview.kind === 'table';
  const signal = table ? tableSweep(preview.samples) : sampleSignal(preview.samples);
  const buffer = ctx.createBuffer(1, signal.length, table ? SWEEP_RATE : (preview.rate ?? SWEEP_RATE));
  buffer.copyToChannel(signal, 0);
  return { buffer, loop: table };
}

// Starts the preview on its button, or stops it when that button is the one playing. The button shows
// pressed once the sound really runs.
export async function togglePlay(button: HTMLButtonElement, preview: WavePreview): Promise<void> {
  const again = playing?.button === button;
  stopPlaying();
  if (again) return;
  context ??= new AudioContext();
  const ctx = context;
  await ctx.resume();
  const { buffer, loop } = bufferOf(ctx, preview);
  const source = ctx.createBufferSource();
  source.buffer = buffer;
  source.loop = loop;
  const gain = ctx.createGain();
  gain.gain.value = LEVEL;
  source.connect(gain).connect(ctx.destination);
  source.onended = () => {
    if (playing?.source !== source) return;
    playing = null;
    showPlaying(button, false);
  };
  stopPlaying();
  playing = { source, button };
  source.start();
  showPlaying(button, ctx.state === 'running');
}
