// WAV files for tests: 16-bit mono, with an optional ICMT comment (the pitch comment of converted files).

// One sine cycle every `period` frames, fading to half its level by the end.
export function wav({ frames, rate = 48000, period = 2048, comment = null }) {
  const data = Buffer.alloc(frames * 2);
  for (let i = 0; i < frames; i++) data.writeInt16LE(Math.round(12000 * Math.sin((2 * Math.PI * i) / period) * (1 - i / (2 * frames))), 2 * i);
  let list = Buffer.alloc(0);
  if (comment !== null) {
    const body = Buffer.from(`${comment}\0`);
    const padded = Buffer.concat([body, Buffer.alloc(body.length % 2)]);
    const icmt = Buffer.concat([Buffer.from('ICMT'), u32(body.length), padded]);
    list = Buffer.concat([Buffer.from('LIST'), u32(4 + icmt.length), Buffer.from('INFO'), icmt]);
  }
  const fmt = Buffer.alloc(16);
  fmt.writeUInt16LE(1, 0);
  fmt.writeUInt16LE(1, 2);
  fmt.writeUInt32LE(rate, 4);
  fmt.writeUInt32LE(rate * 2, 8);
  fmt.writeUInt16LE(2, 12);
  fmt.writeUInt16LE(16, 14);
  const chunks = Buffer.concat([Buffer.from('fmt '), u32(16), fmt, list, Buffer.from('data'), u32(data.length), data]);
  return Buffer.concat([Buffer.from('RIFF'), u32(4 + chunks.length), Buffer.from('WAVE'), chunks]);
}

function u32(n) {
  const b = Buffer.alloc(4);
  b.writeUInt32LE(n);
  return b;
}
