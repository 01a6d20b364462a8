// The busy overlay held by flows that overlap, over stand-ins for its elements.

import { beforeEach, describe, expect, it, vi } from 'vitest';

interface FakeElement {
  hidden: boolean;
  textContent: string;
  style: { width: string };
}

const els = vi.hoisted(() => new Map<string, FakeElement>());
const held = vi.hoisted(() => ({ count: 0 }));

function el(id: string): FakeElement {
  let found = els.get(id);
  if (!found) {
    found = { hidden: true, textContent: '', style: { width: '' } };
    els.set(id, found);
  }
  return found;
}

vi.mock('../dom', () => ({ byId: el }));
vi.mock('./background', () => ({
  holdBackground: () => {
    held.count++;
    return () => held.count--;
  },
}));
vi.stubGlobal('document', { activeElement: null });
for (const name of ['HTMLDivElement', 'HTMLParagraphElement']) vi.stubGlobal(name, Object);

import { busyWhenSaid, hideBusy, isBusyVisible, showBusy, updateBusyProgress } from './busy';

const shown = () => ({ overlay: !el('busy-overlay').hidden, text: el('busy-text').textContent, inert: held.count });

describe('busy overlay', () => {
  beforeEach(() => {
    expect(isBusyVisible()).toBe(false);
  });

  it("stays while another flow holds it, with that flow's text", () => {
    const connect = showBusy('waiting for the pedal');
    const place = showBusy('placing the firmware');
    expect(shown()).toEqual({ overlay: true, text: 'placing the firmware', inert: 1 });
    hideBusy(place);
    expect(shown()).toEqual({ overlay: true, text: 'waiting for the pedal', inert: 1 });
    hideBusy(place);
    expect(shown()).toEqual({ overlay: true, text: 'waiting for the pedal', inert: 1 });
    hideBusy(connect);
    expect(shown()).toEqual({ overlay: false, text: '', inert: 0 });
  });

  it('a hold under the newest that ends leaves its progress on screen', () => {
    const connect = showBusy('waiting for the pedal');
    const place = showBusy('placing the firmware');
    updateBusyProgress('write', 50, 100);
    hideBusy(connect);
    expect(el('busy-sub')).toMatchObject({ hidden: false, textContent: 'writing 50% (0/0 KB)' });
    hideBusy(place);
  });

  it("a hold's next text shows only while it is the newest", () => {
    const a = showBusy('a');
    const b = showBusy('b');
    a.say('a2');
    expect(shown().text).toBe('b');
    hideBusy(b);
    expect(shown().text).toBe('a2');
    hideBusy(a);
  });

  it('a flow that may show it holds it from its first text until its end', () => {
    const later = busyWhenSaid();
    later.end();
    expect(shown().overlay).toBe(false);
    const other = showBusy('eject');
    const flow = busyWhenSaid();
    flow.say('waiting');
    flow.say('connecting');
    expect(shown().text).toBe('connecting');
    flow.end();
    expect(shown()).toEqual({ overlay: true, text: 'eject', inert: 1 });
    hideBusy(other);
  });

  it('starts with no figures of the run before', () => {
    const write = showBusy('writing');
    updateBusyProgress('verify', 90, 100);
    expect([el('busy-sub').textContent, el('busy-prog-fill').style.width]).toEqual(['verifying 90% (0/0 KB)', '90%']);
    hideBusy(write);
    const upload = showBusy('uploading');
    expect(el('busy-sub')).toMatchObject({ hidden: true, textContent: '' });
    expect(el('busy-prog')).toMatchObject({ hidden: true });
    expect(el('busy-prog-fill').style.width).toBe('0%');
    hideBusy(upload);
  });
});
