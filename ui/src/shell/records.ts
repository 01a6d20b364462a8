// The core's results and event payloads this frame reads, checked where they enter: anything of another shape
// is refused with a reason instead of being half-used.

import type { BankAssign } from '../banks';
import {
  bytesOf,
  isCount,
  isImage,
  isRecord,
  isText,
  isU16,
  isU8,
  listOf,
  ok,
  oneOf,
  type Parsed,
  recordOf,
  type RecordOf,
} from '../common/record';
import type { Phase } from './busy-progress';


// In the record's own key order (product_id before the counters): a backup manifest writes it as it stands.
const DEVICE_INFO = {
  protocol_version: isU8,
  fw_major: isU8,
  fw_minor: isU8,
  fw_patch: isU8,
  build_flags: isU8,
  product_id: isU16,
  capture_anomalies: isU8,
  axi_canary_trips: isU8,
};
export type DeviceInfo = RecordOf<typeof DEVICE_INFO>;

const DEVICE_STATUS = { slot: isU8, state: isU8 };
export type DeviceStatus = RecordOf<typeof DEVICE_STATUS>;

const PRESET_CHANGE = { slot: isU8, cause: isU8 };
export type PresetChange = RecordOf<typeof PRESET_CHANGE>;

const MSC_STATUS = { bsd: isText, mount: isText };
export type MscStatus = RecordOf<typeof MSC_STATUS>;

const PARAM_VALUE = { id: isU16, value: isU8 };
export type ParamValue = RecordOf<typeof PARAM_VALUE>;

const PROGRESS = { phase: oneOf('write', 'verify') satisfies (v: unknown) => v is Phase, done: isCount, total: isCount };
export type ProgressEvent = RecordOf<typeof PROGRESS>;

const BANK_ASSIGN = { current_bank: isU8, assigns: bytesOf(9) };

export const parseDeviceInfo = (value: unknown): Parsed<DeviceInfo> => recordOf(value, 'device info', DEVICE_INFO);
export const parseDeviceStatus = (value: unknown): Parsed<DeviceStatus> =>
  recordOf(value, 'device status', DEVICE_STATUS);
export const parsePresetChange = (value: unknown): Parsed<PresetChange> =>
  recordOf(value, 'preset change', PRESET_CHANGE);
export const parseProgress = (value: unknown): Parsed<ProgressEvent> => recordOf(value, 'progress', PROGRESS);

export function parseBankAssign(value: unknown): Parsed<BankAssign> {
  const parsed = recordOf(value, 'bank table', BANK_ASSIGN);
  return parsed.ok ? ok({ current_bank: parsed.value.current_bank, assigns: [...parsed.value.assigns] }) : parsed;
}

// null: the drive is not found or not mounted.
export function parseMscStatus(value: unknown): Parsed<MscStatus | null> {
  return value === null ? ok(null) : recordOf(value, 'drive status', MSC_STATUS);
}

export function parseImage(value: unknown): Parsed<number[]> {
  return isImage(value) ? ok([...value]) : { ok: false, reason: 'the image is not 256 bytes' };
}

export const parseParamValues = (value: unknown): Parsed<ParamValue[]> =>
  listOf(value, 'parameter', (item, what) => recordOf(item, what, PARAM_VALUE));

// The status bits of a scope frame; the frame itself is the scope's to read.
export function frameState(value: unknown): number | null {
  return isRecord(value) && isU8(value.state) ? value.state : null;
}

// The message TYPE of "hid://unknown".
export function unknownType(value: unknown): number | null {
  return isU8(value) ? value : null;
}

export function firmwareVersion(info: DeviceInfo): string {
  return `${info.fw_major}.${info.fw_minor}.${info.fw_patch}`;
}
