// The HID device list from the core, and which of its devices is the pedal.

import { isText, isTextOrNull, isU16, listOf, type Parsed, recordOf, type RecordOf } from '../common/record';

const HID_DEVICE = {
  vendor_id: isU16,
  product_id: isU16,
  product: isTextOrNull,
  manufacturer: isTextOrNull,
  serial_number: isTextOrNull,
  path: isText,
};
export type HidDeviceInfo = RecordOf<typeof HID_DEVICE>;

export const PEDAL_VENDOR_ID = 0x0483;
export const PEDAL_PRODUCT_ID = 0x572b;
export const PEDAL_ALT_PRODUCT_ID = 0x5750;

// Reads the result of list_hid_devices: an array of records with the six keys.
export const parseHidDevices = (value: unknown): Parsed<HidDeviceInfo[]> =>
  listOf(value, 'device', (item, what) => recordOf(item, what, HID_DEVICE));

// The first 0x572B device; else the last 0x5750 one; else none.
export function choosePedalPath(devices: readonly HidDeviceInfo[]): string | null {
  const ours = devices.filter((d) => d.vendor_id === PEDAL_VENDOR_ID);
  const real = ours.find((d) => d.product_id === PEDAL_PRODUCT_ID);
  if (real) return real.path;
  return ours.findLast((d) => d.product_id === PEDAL_ALT_PRODUCT_ID)?.path ?? null;
}
