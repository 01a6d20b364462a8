// Starts the app's browser bridge for one test file: `--serve --simulate --port 0` with a fresh HOME and
// XDG_DATA_HOME, and waits for the page URL it prints. `env`: more environment variables for the app.

import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));

// The binary under test: VORLANE_APP, else the test build's.
export const appBinary = process.env.VORLANE_APP ?? resolve(here, '../../build/test/vorlane-librarian');

export async function startApp({ env = {} } = {}) {
  const home = mkdtempSync(join(tmpdir(), 'vorlane-e2e-'));
  const dataHome = join(home, 'data');
  const proc = spawn(appBinary, ['--serve', '--simulate', '--port', '0'], {
    env: { ...process.env, HOME: home, XDG_DATA_HOME: dataHome, ASAN_OPTIONS: 'detect_leaks=0', ...env },
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  const stderr = [];
  proc.stderr.on('data', (chunk) => stderr.push(chunk));
  const url = await new Promise((resolveUrl, reject) => {
    const timer = setTimeout(() => reject(new Error(`no page URL from the app in 30 s: ${Buffer.concat(stderr)}`)), 30_000);
    proc.once('exit', (code) => reject(new Error(`the app ended (${code}) before printing its URL: ${Buffer.concat(stderr)}`)));
    createInterface({ input: proc.stdout }).once('line', (line) => {
      clearTimeout(timer);
      resolveUrl(line.trim());
    });
  });
  const parsed = new URL(url);
  return {
    url,
    port: Number(parsed.port),
    token: parsed.searchParams.get('token'),
    home,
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
