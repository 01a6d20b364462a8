// Storage mode in Chromium: the switch, the STORAGE and FIRMWARE pages with the mounted drive, Done, an eject
// from outside, and a drive that is already mounted when the page starts.

import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { connect, startSession, text, waitLog, waitShown, waitText } from '../lib/session.mjs';

let session;

before(async () => {
  session = await startSession();
});

after(async () => {
  await session?.stop();
});

const mounted = async () => (await session.bridge.call('msc_status'))?.mount ?? null;

async function waitMount(expected) {
  for (let i = 0; i < 200; i++) {
    const mount = await mounted();
    if ((mount !== null) === expected) return mount;
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error(`the drive did not ${expected ? 'mount' : 'go away'}`);
}

async function enterStorage(page, button) {
  await page.click(`#${button}`);
  await waitShown(page, 'busy-overlay');
  // From FIRMWARE the slots are backed up first, under the same overlay.
  await waitText(page, 'busy-text', /^Switching to storage mode…/);
  await page.locator('#storage-band:not([hidden])').waitFor({ state: 'attached' });
  await waitShown(page, 'busy-overlay', false);
  const mount = await mounted();
  assert.ok(mount);
  // The drive by its name, the full path in the tooltips.
  const name = mount.split('/').filter(Boolean).at(-1);
  assert.equal(await text(page, 'storage-mount'), name);
  assert.equal(await page.locator('#storage-mount').getAttribute('title'), mount);
  assert.equal(await text(page, 'conn-state'), `storage mode (${name})`);
  assert.equal(await page.locator('#conn-state').getAttribute('title'), mount);
  assert.equal(await page.locator('#conn-state').getAttribute('data-dot'), 'storage');
  // STORAGE offers "Done — eject & connect"; elsewhere Connect is the way back.
  const onStorage = await page.locator('#page-storage').isVisible();
  assert.equal(await page.locator('#hid-connect').isVisible(), !onStorage);
  return mount;
}

test('storage round trip: the switch, the STORAGE page with the mount, then Done ejects and connects on EDIT', async () => {
  const page = await session.openPage();
  await connect(page);
  await page.click('#nav-storage');
  await enterStorage(page, 'hid-storage');
  assert.equal(await page.locator('#page-storage').isVisible(), true);
  assert.equal(await page.locator('#storage-idle').isVisible(), false);
  assert.equal(await page.locator('#editor').getAttribute('data-view'), 'storage');
  assert.equal(await page.locator('#hdr-name').isVisible(), false);

  await page.click('#nav-edit');
  assert.equal(await page.locator('#editor-storage-note').isVisible(), true);
  assert.equal(await page.locator('#editor-offline-note').isVisible(), false);
  await page.click('#nav-storage');

  await page.click('#storage-done');
  await waitShown(page, 'busy-overlay');
  await waitText(page, 'conn-state', 'connected');
  await waitShown(page, 'busy-overlay', false);
  assert.equal(await page.locator('#editor').isVisible(), true);
  assert.equal(await page.locator('#storage-band').isVisible(), false);
  await page.waitForFunction(() => document.getElementById('hdr-name').value !== '');
  assert.equal(await mounted(), null);
  await waitLog(page, /connect timing: total \d+ ms \(eject \d+ ms, re-enumeration \d+ ms\)/);

  await page.click('#hid-disconnect');
  await waitText(page, 'conn-state', 'disconnected');
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('entered from the FIRMWARE page, the page stays; the EDIT note ejects and connects too', async () => {
  const page = await session.openPage();
  await connect(page);
  await page.click('#nav-firmware');
  await enterStorage(page, 'hid-storage-fw');
  assert.equal(await page.locator('#page-firmware').isVisible(), true);
  assert.equal(await page.locator('#fw-band').isVisible(), true);
  assert.equal(await page.locator('#fw-idle').isVisible(), false);

  await page.click('#nav-edit');
  await page.click('#editor-eject-connect');
  await waitText(page, 'conn-state', 'connected');
  await waitShown(page, 'busy-overlay', false);
  assert.equal(await page.locator('#editor').isVisible(), true);
  await page.click('#hid-disconnect');
  await waitText(page, 'conn-state', 'disconnected');
  await page.close();
});

// An eject the page did not start (the file manager's, here the core's own msc_eject from another client).
async function ejectFromOutside() {
  assert.ok(await session.bridge.call('msc_eject'));
}

test('an eject from outside brings the page back to EDIT and connected; on FIRMWARE the page stays', async () => {
  const page = await session.openPage();
  await connect(page);
  await page.click('#nav-storage');
  await enterStorage(page, 'hid-storage');
  await ejectFromOutside();
  await waitText(page, 'conn-state', 'connected');
  assert.equal(await page.locator('#editor').isVisible(), true);
  assert.equal(await page.locator('#storage-band').isVisible(), false);
  await waitLog(page, /the drive was ejected from outside: connecting again/);

  await page.click('#nav-firmware');
  await enterStorage(page, 'hid-storage-fw');
  await ejectFromOutside();
  await waitText(page, 'conn-state', 'connected');
  assert.equal(await page.locator('#page-firmware').isVisible(), true);
  assert.equal(await page.locator('#fw-idle').isVisible(), true);

  await page.click('#hid-disconnect');
  await waitText(page, 'conn-state', 'disconnected');
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('a page started while the drive is mounted, on a computer where the pedal never connected, opens FIRMWARE', async () => {
  await session.bridge.call('disconnect');
  await session.bridge.call('connect', { path: null });
  await session.bridge.call('mode_switch_to_storage');
  const mount = await waitMount(true);
  const page = await session.openPage({ forget: true });
  await waitShown(page, 'fw-band');
  assert.equal(await page.locator('#page-firmware').isVisible(), true);
  assert.equal(await page.locator('#fw-idle').isVisible(), false);
  assert.equal(await text(page, 'conn-state'), `storage mode (${mount.split('/').filter(Boolean).at(-1)})`);

  // Connect while the drive is mounted ejects it first and waits for the pedal.
  await page.click('#hid-connect');
  await waitText(page, 'conn-state', 'connected');
  await waitShown(page, 'busy-overlay', false);
  // On FIRMWARE the page stays when the storage state is left.
  assert.equal(await page.locator('#page-firmware').isVisible(), true);
  assert.equal(await page.locator('#fw-idle').isVisible(), true);
  assert.equal(await mounted(), null);
  await page.click('#hid-disconnect');
  await waitText(page, 'conn-state', 'disconnected');
  assert.deepEqual(page.errors, []);
  await page.close();
});
