// Starts the app's browser bridge for one test file: `--serve --simulate --port 0` with a fresh HOME and
// XDG_DATA_HOME, and waits for the page URL it prints. `env`: more environment variables for the app.
// `copyProgram`: run a copy of the binary in the fresh HOME instead, for tests that let the app replace its own
// executable (an update install).

import { spawn } from 'node:child_process';
import { copyFileSync, mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));

// The binary under test: VORLANE_APP, else the test build's.
export const appBinary = process.env.VORLANE_APP ?? resolve(here, '../../build/test/vorlane-librarian');

export async function startApp({ env = {}, copyProgram = false } = {}) {
  const home = mkdtempSync(join(tmpdir(), 'vorlane-e2e-'));
  const dataHome = join(home, 'data');
  let program = appBinary;
  if (copyProgram) {
    mkdirSync(join(home, 'bin'));
    program = join(home, 'bin', 'vorlane-librarian');
    copyFileSync(appBinary, program);
  }
  const proc = spawn(program, ['--serve', '--simulate', '--port', '0'], {
    env: { ...process.env, HOME: home, XDG_DATA_HOME: dataHome, ASAN_OPTIONS: 'detect_leaks=0', ...env },
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  const stderr = [];
  proc.stderr.on('data', (chunk) => stderr.push(chunk));
  // Standard output's lines as they come: the page URL first (again after a restart), then --log-events lines.
  const lines = [];
  const lineWaiters = new Set();
  createInterface({ input: proc.stdout }).on('line', (line) => {
    lines.push(line.trim());
    for (const waiter of lineWaiters) waiter();
  });
  // Resolves with the `index`th line of standard output once it is there.
  const nthLine = (index, timeoutMs) =>
    new Promise((resolveLine, reject) => {
      const done = () => {
        clearTimeout(timer);
        lineWaiters.delete(check);
        proc.off('exit', ended);
      };
      const check = () => {
        if (lines.length <= index) return;
        done();
        resolveLine(lines[index]);
      };
      const ended = (code) => {
        done();
        reject(new Error(`the app ended (${code}) before printing line ${index + 1}: ${Buffer.concat(stderr)}`));
      };
      const timer = setTimeout(() => {
        done();
        reject(new Error(`no line ${index + 1} from the app in ${timeoutMs / 1000} s: ${Buffer.concat(stderr)}`));
      }, timeoutMs);
      lineWaiters.add(check);
      proc.once('exit', ended);
      check();
    });
  const url = await nthLine(0, 30_000);
  const parsed = new URL(url);
  return {
    url,
    port: Number(parsed.port),
    token: parsed.searchParams.get('token'),
    home,
    program,
    nthLine,
    appData: join(dataHome, 'com.gravello.vorlane-librarian'),
    proc,
    stderr: () => Buffer.concat(stderr).toString(),
    alive: () => proc.exitCode === null && proc.signalCode === null,
    async stop() {
      if (proc.exitCode === null && proc.signalCode === null) {
        const ended = new Promise((r) => proc.once('exit', r));
        proc.kill('SIGTERM');
        await ended;
      }
      rmSync(home, { recursive: true, force: true });
    },
  };
}
