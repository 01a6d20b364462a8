// The page's frame in Chromium: the start, Connect and Disconnect, texts, keys and the confirmation dialog.

import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { connect, logLines, startSession, text, waitLog, waitShown, waitText } from '../lib/session.mjs';
import { readStrings } from '../lib/strings.mjs';

let session;

before(async () => {
  session = await startSession();
});

after(async () => {
  await session?.stop();
});

const table = readStrings();

// The pedal's settings lists: how many show a value, and whether all of them are empty and disabled. Without a
// pedal there is no value to show, so none is made up.
const settingsLists = (page) =>
  page.locator('#global-card select').evaluateAll((lists) => ({
    shown: lists.filter((list) => list.options.length > 0).length,
    empty: lists.length > 0 && lists.every((list) => list.disabled && list.options.length === 0),
  }));

test('a fresh start shows EDIT, disconnected, Connect only, the version, and touches no device', async () => {
  const page = await session.openPage();
  assert.equal(await page.locator('#editor').isVisible(), true);
  for (const id of ['page-library', 'page-storage', 'page-firmware']) assert.equal(await page.locator(`#${id}`).isVisible(), false, id);
  assert.equal(await text(page, 'conn-state'), 'disconnected');
  assert.equal(await page.locator('#hid-connect').isVisible(), true);
  assert.equal(await page.locator('#hid-disconnect').isVisible(), false);
  assert.match(await text(page, 'app-version'), /^v\d+\.\d+\.\d+/);
  assert.equal(await text(page, 'hdr-slot'), '—');
  assert.equal(await page.locator('#hdr-name').isDisabled(), true);
  assert.equal(await page.locator('#editor-offline-note').isVisible(), true);
  assert.equal(await page.locator('#log-drawer').isVisible(), false);
  assert.equal(await page.locator('#legacy').isVisible(), false);
  assert.equal(await page.locator('#hdr-diag').isVisible(), false);
  assert.deepEqual(await settingsLists(page), { shown: 0, empty: true });
  // The page has listed the devices and asked for the drive; it never connected: the link is still idle.
  await assert.rejects(session.bridge.call('status_read'), /not connected/);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('every text of the table shows as the table has it, and no key shows raw on any page', async () => {
  assert.ok(table.size > 150, `read ${table.size} texts of the table`);
  const page = await session.openPage();
  const marked = await page.evaluate(() =>
    [...document.querySelectorAll('[data-i18n], [data-i18n-title], [data-i18n-ph]')].map((el) => ({
      id: el.id || el.outerHTML.slice(0, 60),
      text: el.getAttribute('data-i18n'),
      shownText: el.textContent,
      title: el.getAttribute('data-i18n-title'),
      shownTitle: el.getAttribute('title'),
      ph: el.getAttribute('data-i18n-ph'),
      shownPh: el.getAttribute('placeholder'),
    })),
  );
  assert.ok(marked.length > 20);
  for (const m of marked) {
    if (m.text) assert.equal(m.shownText, table.get(m.text), m.id);
    if (m.title) assert.equal(m.shownTitle, table.get(m.title), m.id);
    if (m.ph) assert.equal(m.shownPh, table.get(m.ph), m.id);
  }
  for (const p of ['edit', 'library', 'storage', 'firmware']) {
    await page.click(`#nav-${p}`);
    const shown = await page.evaluate(() => {
      const texts = [];
      const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
      while (walker.nextNode()) {
        const parent = walker.currentNode.parentElement;
        if (parent && parent.checkVisibility() && walker.currentNode.textContent.trim()) texts.push(walker.currentNode.textContent.trim());
      }
      for (const el of document.querySelectorAll('[title]')) if (el.checkVisibility()) texts.push(el.getAttribute('title'));
      return texts;
    });
    const raw = shown.filter((t) => table.has(t) || /^[a-z]+(\.[a-z0-9_]+)+$/.test(t));
    assert.deepEqual(raw, [], `raw keys on ${p}`);
  }
  await page.close();
});

test('Connect shows the sound in the header; a recall shows its slot; Disconnect resets everything', async () => {
  const page = await session.openPage();
  await connect(page);
  assert.equal(await page.locator('#hid-connect').isVisible(), false);
  assert.equal(await page.locator('#hid-disconnect').isVisible(), true);
  assert.equal(await page.locator('#conn-state').getAttribute('data-dot'), 'ok');
  assert.notEqual(await page.locator('#hdr-name').inputValue(), '');
  const chip = await page.locator('#hdr-chip').evaluate((el) => getComputedStyle(el).backgroundColor);
  assert.notEqual(chip, 'rgba(0, 0, 0, 0)');
  assert.equal(await page.locator('#editor-offline-note').isVisible(), false);
  assert.equal(await page.locator('#hid-storage').isDisabled(), false);
  const globals = await session.bridge.call('param_get', { ids: [256] });
  await page.waitForFunction(
    (value) => document.querySelector('#global-card .field[data-id="256"] select')?.value === value,
    String(globals[0].value),
  );
  await waitLog(page, /^\d\d:\d\d:\d\d\.\d{3} {2}connect timing: total \d+ ms/);
  // The virtual pedal starts bypassed with nothing recalled: the EDIT page stands by.
  assert.equal(await page.locator('#editor').getAttribute('data-view'), 'standby');
  assert.equal(await page.locator('#standby-note').isVisible(), true);

  await session.bridge.call('preset_recall', { slot: 7, footswitch: 1 });
  await waitText(page, 'hdr-slot', '007');
  await waitShown(page, 'standby-note', false);
  assert.equal(await page.locator('#editor').getAttribute('data-view'), 'normal');
  const recalled = await session.bridge.call('preset_meta_read', { slot: 7 });
  await page.waitForFunction((name) => document.getElementById('hdr-name').value === name, recalled.name);
  await waitLog(page, /PRESET_CHANGE slot=7 cause=2 \(HID recall\)/);

  await page.click('#hid-disconnect');
  await waitText(page, 'conn-state', 'disconnected');
  assert.equal(await text(page, 'hdr-slot'), '—');
  assert.equal(await page.locator('#hdr-name').inputValue(), '');
  assert.equal(await page.locator('#hdr-name').isDisabled(), true);
  assert.equal(await page.locator('#hdr-save').isDisabled(), true);
  assert.equal(await page.locator('#hid-connect').isVisible(), true);
  assert.equal(await page.locator('#editor-offline-note').isVisible(), true);
  assert.equal(await page.locator('#hid-storage').isDisabled(), true);
  assert.deepEqual(await settingsLists(page), { shown: 0, empty: true });
  await assert.rejects(session.bridge.call('status_read'), /not connected/);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('the link closing under the page shows "reconnecting…", resets, and connects again by itself', async () => {
  const page = await session.openPage();
  await connect(page);
  // Another client closes the one link: the page sees "hid://disconnected" as after an unplug.
  await session.bridge.call('disconnect');
  await waitText(page, 'conn-state', 'reconnecting…');
  assert.equal(await text(page, 'hdr-slot'), '—');
  assert.equal(await page.locator('#hdr-name').isDisabled(), true);
  assert.equal(await page.locator('#hid-connect').isVisible(), true);
  assert.equal(await page.locator('#editor-offline-note').isVisible(), true);
  // The pedal is still listed: the next look of the poll connects.
  await waitText(page, 'conn-state', 'connected');
  await page.waitForFunction(() => !(document.getElementById('hdr-name')?.disabled ?? true));
  await page.click('#hid-disconnect');
  await waitText(page, 'conn-state', 'disconnected');
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('the name box keeps only the pedal character set, upper-cased, and marks the sound unsaved', async () => {
  const page = await session.openPage();
  await connect(page);
  assert.equal(await page.locator('#hdr-dirty').isVisible(), false);
  const name = page.locator('#hdr-name');
  await name.fill('');
  await name.pressSequentially('Café <b>bass</b>!');
  assert.equal(await name.inputValue(), 'CAF BBASSB!');
  assert.equal(await page.locator('#hdr-dirty').isVisible(), true);
  await name.fill('x'.repeat(60));
  assert.equal(await name.inputValue(), 'X'.repeat(40));
  await page.click('#hid-disconnect');
  await waitText(page, 'conn-state', 'disconnected');
  await page.close();
});

// Whether the page took the key for the sound (its default prevented) and what the log says.
async function press(page, key) {
  return page.evaluate((k) => {
    const event = new KeyboardEvent('keydown', { key: k.key, ctrlKey: k.ctrl, shiftKey: k.shift, bubbles: true, cancelable: true });
    return !(document.activeElement ?? document.body).dispatchEvent(event);
  }, key);
}

const ctrlZ = { key: 'z', ctrl: true, shift: false };
const ctrlShiftZ = { key: 'Z', ctrl: true, shift: true };

test('undo keys act on EDIT only, not behind the confirmation; Escape cancels it and a preset change closes it', async () => {
  const page = await session.openPage();
  await connect(page);
  await page.locator('body').click({ position: { x: 5, y: 600 } });
  assert.equal(await press(page, ctrlZ), true);
  assert.equal(await press(page, ctrlShiftZ), true);
  // The editor answers each request with a line of its own ("nothing to undo"): only the requests count here.
  const requests = (await logLines(page)).map((l) => l.slice(14)).filter((l) => l.endsWith('requested (key)'));
  assert.deepEqual(requests.slice(0, 2), ['redo requested (key)', 'undo requested (key)']);
  // The header name box belongs to the sound's history: the keys go to the sound there too.
  await page.focus('#hdr-name');
  assert.equal(await press(page, ctrlZ), true);

  await page.click('#nav-library');
  const before = (await logLines(page)).length;
  assert.equal(await press(page, ctrlZ), false);
  assert.equal((await logLines(page)).length, before);
  await page.click('#nav-edit');

  await page.click('#hdr-setdef');
  await waitShown(page, 'confirm-modal');
  assert.equal(await text(page, 'confirm-msg'), table.get('dlg.set_default'));
  assert.equal(await text(page, 'confirm-ok'), 'Set Default');
  assert.equal(await press(page, ctrlZ), false);
  await page.keyboard.press('Escape');
  await waitShown(page, 'confirm-modal', false);

  await page.click('#hdr-setdef');
  await waitShown(page, 'confirm-modal');
  await session.bridge.call('preset_recall', { slot: 3, footswitch: 0 });
  await waitShown(page, 'confirm-modal', false);
  await waitText(page, 'hdr-slot', '003');

  await page.click('#hid-disconnect');
  await waitText(page, 'conn-state', 'disconnected');
  assert.deepEqual(page.errors, []);
  await page.close();
});

test('the pages switch by their tabs, remembered as ui.view; the sound controls show on EDIT only', async () => {
  const page = await session.openPage();
  for (const [tab, section] of [['library', 'page-library'], ['storage', 'page-storage'], ['firmware', 'page-firmware'], ['edit', 'editor']]) {
    await page.click(`#nav-${tab}`);
    assert.equal(await page.locator(`#${section}`).isVisible(), true, section);
    assert.equal(await page.locator(`#nav-${tab}`).getAttribute('aria-selected'), 'true');
    assert.equal(await page.evaluate(() => localStorage.getItem('ui.view')), tab);
    assert.equal(await page.locator('#hdr-name').isVisible(), tab === 'edit');
    assert.equal(await page.locator('#conn-state').isVisible(), true);
  }
  await page.close();
});
