// The app's scripting door for the benchmarks' floors: `--stdio --simulate` with a fresh HOME, so the same calls
// as the page's reach the same virtual pedal (paced like USB) with no network and no page in between.

import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { performance } from 'node:perf_hooks';
import { createInterface } from 'node:readline';

import { appBinary } from '../e2e/lib/app.mjs';

export function startStdioApp() {
  const home = mkdtempSync(join(tmpdir(), 'vorlane-bench-stdio-'));
  const proc = spawn(appBinary, ['--stdio', '--simulate'], {
    env: { ...process.env, HOME: home, XDG_DATA_HOME: join(home, 'data'), ASAN_OPTIONS: 'detect_leaks=0' },
    stdio: ['pipe', 'pipe', 'inherit'],
  });
  let nextId = 1;
  const pending = new Map();
  // Replies settle their call as soon as their line is read; event lines are passed over.
  createInterface({ input: proc.stdout }).on('line', (line) => {
    if (!line.startsWith('{"id"')) return;
    const message = JSON.parse(line);
    const waiting = pending.get(message.id);
    if (!waiting) return;
    pending.delete(message.id);
    waiting({ ...message, at: performance.now() });
  });
  return {
    // Sends one command and resolves with its reply ({ok} or {err}) and the round trip in ms.
    call(cmd, args = {}) {
      const id = nextId++;
      return new Promise((resolve) => {
        const sentAt = performance.now();
        pending.set(id, (reply) => resolve({ ...reply, ms: reply.at - sentAt }));
        proc.stdin.write(`${JSON.stringify({ id, cmd, args })}\n`);
      });
    },
    async stop() {
      const ended = new Promise((resolve) => proc.once('exit', resolve));
      proc.stdin.end();
      await ended;
      rmSync(home, { recursive: true, force: true });
    },
  };
}

// The page's bridge messages as it sends them, and the answers as it receives them, with the page's own clock:
// added to the browser context before a page opens, it records on every WebSocket the page makes. Read back with
// `page.evaluate(() => window.benchCalls)`: {id, cmd, args, sentAt, answeredAt}.
export function recordPageCalls() {
  window.benchCalls = [];
  const Native = window.WebSocket;
  window.WebSocket = class extends Native {
    constructor(...args) {
      super(...args);
      const byId = new Map();
      const send = this.send.bind(this);
      this.send = (data) => {
        const message = JSON.parse(data);
        if (message.cmd) {
          const call = { id: message.id, cmd: message.cmd, args: message.args, sentAt: performance.now(), answeredAt: null };
          byId.set(message.id, call);
          window.benchCalls.push(call);
        }
        send(data);
      };
      // Before the page's own listener: the answer is timed when it arrives, not after the page has handled it.
      this.addEventListener('message', (event) => {
        if (!event.data.startsWith('{"id"')) return;
        const call = byId.get(JSON.parse(event.data).id);
        if (!call) return;
        byId.delete(call.id);
        call.answeredAt = performance.now();
      });
    }
  };
}

export const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
export const p95 = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length * 0.95)];
export const spread = (values) => `${Math.min(...values).toFixed(1)}–${Math.max(...values).toFixed(1)}`;
