import { describe, expect, it } from 'vitest';

import { type HidDeviceInfo, choosePedalPath, parseHidDevices } from './hid-devices';

const device = (vendor_id: number, product_id: number, path: string): HidDeviceInfo => ({
  vendor_id,
  product_id,
  product: null,
  manufacturer: null,
  serial_number: null,
  path,
});

describe('choosePedalPath', () => {
  it.each([
    { name: 'a real pedal before a 0x5750 one', devices: [device(0x0483, 0x5750, 'v'), device(0x0483, 0x572b, 'real')], path: 'real' },
    { name: 'the last 0x5750 device', devices: [device(0x0483, 0x5750, 'a'), device(0x0483, 0x5750, 'b')], path: 'b' },
    { name: 'nothing of another vendor', devices: [device(0x1234, 0x572b, 'other'), device(0x0483, 0x1111, 'st')], path: null },
    { name: 'nothing in an empty list', devices: [], path: null },
  ])('picks $name', ({ devices, path }) => {
    expect(choosePedalPath(devices)).toBe(path);
  });
});

describe('parseHidDevices', () => {
  it('reads the records of list_hid_devices', () => {
    const value = [
      { vendor_id: 1155, product_id: 22352, product: 'VORLANE (virtual)', manufacturer: null, serial_number: null, path: 'virtual:pedal' },
    ];
    const parsed = parseHidDevices(value);
    expect(parsed).toEqual({ ok: true, value });
  });

  it.each([
    { value: {}, reason: 'device list is not an array' },
    { value: [null], reason: 'device 0 is not a record' },
    { value: [{ vendor_id: 70000, product_id: 1, product: null, manufacturer: null, serial_number: null, path: 'p' }], reason: 'device 0 has no valid vendor_id' },
    { value: [{ vendor_id: 1, product_id: 1, product: null, manufacturer: null, serial_number: null }], reason: 'device 0 has no valid path' },
    { value: [{ vendor_id: 1, product_id: 1, product: 5, manufacturer: null, serial_number: null, path: 'p' }], reason: 'device 0 has no valid product' },
  ])('refuses $reason', ({ value, reason }) => {
    expect(parseHidDevices(value)).toEqual({ ok: false, reason });
  });
});
