// The application update prompt in Chromium against an update server of the test's own on 127.0.0.1: the badge
// and the dialog about 3 s after start, release notes shown as text, Later, and an update that fails and is tried
// again, and last one that succeeds: the app replaces its own executable (a copy in the run's temp HOME, not the
// build's binary) and restarts from it. The test build takes the server and its key from VORLANE_TEST_UPDATE_URL
// and VORLANE_TEST_UPDATE_PUBKEY in a simulated run.

import assert from 'node:assert/strict';
import { createHash, generateKeyPairSync, randomBytes, sign } from 'node:crypto';
import { readFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { after, before, test } from 'node:test';

import { progressSeen, recordProgress, startSession, waitLog, waitShown, waitText } from '../lib/session.mjs';

const VERSION = '99.0.0';
const PLATFORM = `linux-${process.arch === 'arm64' ? 'aarch64' : 'x86_64'}`;
const NOTES = 'Faster imports.\n<img src=x onerror="window.pwned=1"><b>not bold</b>';

// A minisign key made as "minisign -G" makes one, and the build setting for it: base64 of the key file's text.
function signingKey() {
  const { publicKey, privateKey } = generateKeyPairSync('ed25519');
  const keyId = randomBytes(8);
  const raw = Buffer.from(publicKey.export({ format: 'jwk' }).x, 'base64url');
  const file = `untrusted comment: minisign public key\n${Buffer.concat([Buffer.from('Ed'), keyId, raw]).toString('base64')}\n`;
  return { keyId, privateKey, setting: Buffer.from(file).toString('base64') };
}

// The ".minisig" text of "minisign -S" (prehashed, algorithm ED) for `data`.
function minisig(key, data, trustedComment) {
  const sig = sign(null, createHash('blake2b512').update(data).digest(), key.privateKey);
  const global = sign(null, Buffer.concat([sig, Buffer.from(trustedComment)]), key.privateKey);
  const line = Buffer.concat([Buffer.from('ED'), key.keyId, sig]).toString('base64');
  return `untrusted comment: signature from minisign secret key\n${line}\ntrusted comment: ${trustedComment}\n${global.toString('base64')}\n`;
}

const SIGNED_FOR = `vorlane-librarian ${VERSION} ${PLATFORM}`;

let server;
let session;
let page;
let key;
// What the package URL answers: 404 until a test puts bytes here.
let packageBytes = null;
// The manifest's signature: until the last test, the release's for other bytes than the ones served, so every
// install fails its check.
let signature;

// The lines with a percentage the busy overlay's progress line showed since recordProgress.
const percentSeen = async () => new Set((await progressSeen(page)).filter((line) => /\d+%/.test(line)));

before(async () => {
  key = signingKey();
  signature = minisig(key, Buffer.from('the real build'), SIGNED_FOR);
  server = createServer((req, res) => {
    const base = `http://127.0.0.1:${server.address().port}`;
    if (req.url === '/update') {
      res.setHeader('content-type', 'application/json');
      res.end(JSON.stringify({ version: VERSION, notes: NOTES, pub_date: '2026-12-01T12:00:00Z', platforms: { [PLATFORM]: { url: `${base}/package`, signature } } }));
    } else if (req.url === '/package' && packageBytes !== null) {
      res.setHeader('content-length', String(packageBytes.length));
      res.end(packageBytes);
    } else {
      res.statusCode = 404;
      res.end();
    }
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  session = await startSession({
    copyProgram: true,
    env: { VORLANE_TEST_UPDATE_URL: `http://127.0.0.1:${server.address().port}/update`, VORLANE_TEST_UPDATE_PUBKEY: key.setting },
  });
  page = await session.openPage();
});

after(async () => {
  await session?.stop();
  await new Promise((resolve) => (server ? server.close(resolve) : resolve()));
});

test('a newer release shows the badge and the dialog, its notes as plain text; Later keeps the badge', async () => {
  await waitShown(page, 'update-modal');
  assert.equal(await page.locator('#hdr-update').textContent(), `UPDATE v${VERSION}`);
  assert.equal(await page.locator('#update-notes').textContent(), NOTES.trim());
  assert.equal(await page.locator('#update-notes *').count(), 0);
  assert.equal(await page.evaluate(() => window.pwned), undefined);
  assert.match(await page.locator('#update-msg').textContent(), new RegExp(`v?${VERSION.replaceAll('.', '\\.')}`));

  await page.click('#update-later');
  await waitShown(page, 'update-modal', false);
  assert.equal(await page.locator('#hdr-update').isVisible(), true);
  assert.deepEqual(page.errors, []);
});

test('an update that fails says why and can be tried again, the second try with download progress', async () => {
  await page.click('#hdr-update');
  await waitText(page, 'status-line', /^app update failed: the update server answered ".*\/package" with HTTP status 404$/);
  await waitShown(page, 'busy-overlay', false);
  assert.equal(await page.locator('#hdr-update').isVisible(), true);

  packageBytes = randomBytes(3 * 1024 * 1024);
  await recordProgress(page);
  await page.click('#hdr-update');
  await waitText(page, 'status-line', 'app update failed: refused to install 99.0.0: the update package does not match its signature');
  await waitShown(page, 'busy-overlay', false);
  const seen = await percentSeen();
  assert.ok(seen.size > 1, `progress lines: ${JSON.stringify([...seen])}`);
  assert.equal(await page.locator('#hdr-update').isVisible(), true);
  assert.deepEqual(page.errors, []);
});

test('the badge installs a correctly signed update with progress, then the app restarts from the new file', async () => {
  const { app } = session;
  // The program itself with a marker after its end (an ELF runs with trailing bytes), so the installed file can
  // only match if the download was put in place.
  const payload = Buffer.concat([readFileSync(app.program), Buffer.from(`\nupdate payload ${randomBytes(8).toString('hex')}\n`)]);
  packageBytes = payload;
  signature = minisig(key, payload, SIGNED_FOR);
  const sha256 = (bytes) => createHash('sha256').update(bytes).digest('hex');
  assert.notEqual(sha256(readFileSync(app.program)), sha256(payload));

  await recordProgress(page);
  await page.click('#hdr-update');
  await waitLog(page, new RegExp(`^[\\d:.]+ {2}app update installed: v${VERSION.replaceAll('.', '\\.')} — restarting`), 120_000);
  // The restart runs the new file in the same process with the same arguments: under --serve (port 0) that is
  // a new bridge, whose page URL appears on standard output as the first one did.
  const newUrl = await app.nthLine(1, 60_000);
  assert.ok(app.alive(), 'the restarted app is running');
  assert.notEqual(newUrl, app.url);
  assert.ok((await percentSeen()).size > 1, 'the download showed progress');
  assert.equal(sha256(readFileSync(app.program)), sha256(payload));
  // The old page lost its bridge with the old run: it says so and where to go, and logs no failed restart.
  await waitText(page, 'busy-text', /^The app restarted with the new version\. .*open the page address it printed/);
  assert.equal(await page.locator('#event-log li', { hasText: 'restart failed' }).count(), 0);
  assert.deepEqual(page.errors, []);

  const again = await session.browser.context.newPage();
  try {
    await again.goto(newUrl);
    await again.locator('#app-version').filter({ hasText: /^v\d/ }).waitFor({ timeout: 20_000 });
    // The restarted run asks for updates again: the published release is still newer than the program.
    await waitShown(again, 'hdr-update', true, 20_000);
  } finally {
    await again.close();
  }
});
