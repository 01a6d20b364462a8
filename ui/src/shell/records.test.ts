import { describe, expect, it } from 'vitest';

import {
  firmwareVersion,
  parseBankAssign,
  parseDeviceInfo,
  parseImage,
  parseMscStatus,
  parseParamValues,
  parseProgress,
} from './records';

const info = {
  protocol_version: 1,
  fw_major: 2,
  fw_minor: 10,
  fw_patch: 3,
  build_flags: 0,
  product_id: 0x5750,
  capture_anomalies: 0,
  axi_canary_trips: 4,
};

describe('records', () => {
  it('reads a device info and its firmware version', () => {
    const parsed = parseDeviceInfo(info);
    expect(parsed).toEqual({ ok: true, value: info });
    // In the record's order, as a backup manifest writes it.
    expect(JSON.stringify(parsed.ok && parsed.value)).toBe(JSON.stringify(info));
    if (parsed.ok) expect(firmwareVersion(parsed.value)).toBe('2.10.3');
  });

  it.each([
    { name: 'a device info without a counter', parse: () => parseDeviceInfo({ ...info, axi_canary_trips: undefined }) },
    { name: 'a device info with a product id of 65536', parse: () => parseDeviceInfo({ ...info, product_id: 65536 }) },
    { name: 'a bank table of 8 assigns', parse: () => parseBankAssign({ current_bank: 0, assigns: [1, 2, 3, 4, 5, 6, 7, 8] }) },
    { name: 'a bank table with a slot of 256', parse: () => parseBankAssign({ current_bank: 0, assigns: [0, 0, 0, 0, 0, 0, 0, 0, 256] }) },
    { name: 'a drive status without a mount', parse: () => parseMscStatus({ bsd: 'disk4' }) },
    { name: 'an image of 255 bytes', parse: () => parseImage(Array<number>(255).fill(0)) },
    { name: 'an image holding a string', parse: () => parseImage([...Array<number>(255).fill(0), '1']) },
    { name: 'a parameter of id 65536', parse: () => parseParamValues([{ id: 65536, value: 0 }]) },
    { name: 'progress without a total', parse: () => parseProgress({ phase: 'write', done: 1 }) },
  ])('refuses $name', ({ parse }) => {
    expect(parse().ok).toBe(false);
  });

  it.each([
    { name: 'a bank table', parsed: parseBankAssign({ current_bank: 2, assigns: [0, 1, 2, 3, 4, 5, 6, 7, 255] }) },
    { name: 'no drive', parsed: parseMscStatus(null) },
    { name: 'a mounted drive', parsed: parseMscStatus({ bsd: 'disk4', mount: '/Volumes/VORLANE (A)' }) },
    { name: 'an image', parsed: parseImage(Array<number>(256).fill(255)) },
    { name: 'global settings', parsed: parseParamValues([{ id: 256, value: 3 }, { id: 257, value: 0 }]) },
    { name: 'progress', parsed: parseProgress({ done: 0, phase: 'verify', total: 65536 }) },
  ])('reads $name', ({ parsed }) => {
    expect(parsed.ok).toBe(true);
  });
});
