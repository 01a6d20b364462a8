// The HID device list from the core, and which of its devices is the pedal.

import type { Parsed } from '../common/record';

export interface HidDeviceInfo {
  readonly vendor_id: number;
  readonly product_id: number;
  readonly product: string | null;
  readonly manufacturer: string | null;
  readonly serial_number: string | null;
  readonly path: string;
}

export const PEDAL_VENDOR_ID = 0x0483;
export const PEDAL_PRODUCT_ID = 0x572b;
export const PEDAL_ALT_PRODUCT_ID = 0x5750;

const isU16 = (v: unknown): v is number => typeof v === 'number' && Number.isInteger(v) && v >= 0 && v <= 0xffff;
const isTextOrNull = (v: unknown): v is string | null => v === null || typeof v === 'string';

// Reads the result of list_hid_devices: an array of records with the six keys.
export function parseHidDevices(value: unknown): Parsed<HidDeviceInfo[]> {
  if (!Array.isArray(value)) return { ok: false, reason: 'device list is not an array' };
  const devices: HidDeviceInfo[] = [];
  for (const [i, item] of value.entries()) {
    if (typeof item !== 'object' || item === null) return { ok: false, reason: `device ${i} is not a record` };
    const d = item as Record<string, unknown>;
    if (
      !isU16(d.vendor_id) ||
      !isU16(d.product_id) ||
      !isTextOrNull(d.product) ||
      !isTextOrNull(d.manufacturer) ||
      !isTextOrNull(d.serial_number) ||
      typeof d.path !== 'string'
    ) {
      return { ok: false, reason: `device ${i} is not a HID device record` };
    }
    devices.push({
      vendor_id: d.vendor_id,
      product_id: d.product_id,
      product: d.product,
      manufacturer: d.manufacturer,
      serial_number: d.serial_number,
      path: d.path,
    });
  }
  return { ok: true, value: devices };
}

// The first 0x572B device; else the last 0x5750 one; else none.
export function choosePedalPath(devices: readonly HidDeviceInfo[]): string | null {
  const ours = devices.filter((d) => d.vendor_id === PEDAL_VENDOR_ID);
  const real = ours.find((d) => d.product_id === PEDAL_PRODUCT_ID);
  if (real) return real.path;
  return ours.findLast((d) => d.product_id === PEDAL_ALT_PRODUCT_ID)?.path ?? null;
}
