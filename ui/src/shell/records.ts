// The core's results and event payloads this frame reads, checked where they enter: anything of another shape
// is refused with a reason instead of being half-used.

import type { BankAssign } from '../banks';
import type { Parsed } from '../common/record';
import { IMAGE_SIZE } from '../preset';

export interface DeviceInfo {
  readonly protocol_version: number;
  readonly fw_major: number;
  readonly fw_minor: number;
  readonly fw_patch: number;
  readonly build_flags: number;
  readonly product_id: number;
  readonly capture_anomalies: number;
  readonly axi_canary_trips: number;
}

export interface DeviceStatus {
  readonly slot: number;
  readonly state: number;
}

export interface PresetChange {
  readonly slot: number;
  readonly cause: number;
}

export interface MscStatus {
  readonly bsd: string;
  readonly mount: string;
}

export interface ParamValue {
  readonly id: number;
  readonly value: number;
}

export interface ProgressEvent {
  readonly phase: string;
  readonly done: number;
  readonly total: number;
}

type Fields = Record<string, unknown>;

const isRecord = (v: unknown): v is Fields => typeof v === 'object' && v !== null && !Array.isArray(v);
const isInt = (v: unknown, max: number): v is number =>
  typeof v === 'number' && Number.isInteger(v) && v >= 0 && v <= max;
const isU8 = (v: unknown): v is number => isInt(v, 0xff);
const isU16 = (v: unknown): v is number => isInt(v, 0xffff);
const isCount = (v: unknown): v is number => isInt(v, Number.MAX_SAFE_INTEGER);

const ok = <T>(value: T): Parsed<T> => ({ ok: true, value });
const refused = (reason: string): Parsed<never> => ({ ok: false, reason });

function u8Fields<K extends string>(value: unknown, what: string, keys: readonly K[]): Parsed<Record<K, number>> {
  if (!isRecord(value)) return refused(`${what} is not a record`);
  const out = {} as Record<K, number>;
  for (const key of keys) {
    const field = value[key];
    if (!isU8(field)) return refused(`${what} has no ${key} of 0-255`);
    out[key] = field;
  }
  return ok(out);
}

export function parseDeviceInfo(value: unknown): Parsed<DeviceInfo> {
  const bytes = u8Fields(value, 'device info', [
    'protocol_version',
    'fw_major',
    'fw_minor',
    'fw_patch',
    'build_flags',
    'capture_anomalies',
    'axi_canary_trips',
  ] as const);
  if (!bytes.ok) return bytes;
  const productId = (value as Fields).product_id;
  if (!isU16(productId)) return refused('device info has no product_id of 0-65535');
  // The record's own key order (product_id before the counters): a backup manifest writes it as it stands.
  const { capture_anomalies, axi_canary_trips, ...version } = bytes.value;
  return ok({ ...version, product_id: productId, capture_anomalies, axi_canary_trips });
}

export function parseDeviceStatus(value: unknown): Parsed<DeviceStatus> {
  return u8Fields(value, 'device status', ['slot', 'state'] as const);
}

export function parsePresetChange(value: unknown): Parsed<PresetChange> {
  return u8Fields(value, 'preset change', ['slot', 'cause'] as const);
}

export function parseBankAssign(value: unknown): Parsed<BankAssign> {
  if (!isRecord(value)) return refused('bank table is not a record');
  if (!isU8(value.current_bank)) return refused('bank table has no current_bank of 0-255');
  const assigns = value.assigns;
  if (!Array.isArray(assigns) || assigns.length !== 9 || !assigns.every(isU8)) {
    return refused('bank table has no 9 assigns of 0-255');
  }
  return ok({ current_bank: value.current_bank, assigns: [...assigns] });
}

// null: the drive is not found or not mounted.
export function parseMscStatus(value: unknown): Parsed<MscStatus | null> {
  if (value === null) return ok(null);
  if (!isRecord(value) || typeof value.bsd !== 'string' || typeof value.mount !== 'string') {
    return refused('drive status is not {bsd, mount}');
  }
  return ok({ bsd: value.bsd, mount: value.mount });
}

export function parseImage(value: unknown): Parsed<number[]> {
  if (!Array.isArray(value) || value.length !== IMAGE_SIZE || !value.every(isU8)) {
    return refused(`the image is not ${IMAGE_SIZE} bytes`);
  }
  return ok([...value]);
}

export function parseParamValues(value: unknown): Parsed<ParamValue[]> {
  if (!Array.isArray(value)) return refused('parameter list is not an array');
  const out: ParamValue[] = [];
  for (const item of value) {
    if (!isRecord(item) || !isU16(item.id) || !isU8(item.value)) return refused('parameter list has a bad entry');
    out.push({ id: item.id, value: item.value });
  }
  return ok(out);
}

export function parseProgress(value: unknown): Parsed<ProgressEvent> {
  if (!isRecord(value) || typeof value.phase !== 'string' || !isCount(value.done) || !isCount(value.total)) {
    return refused('progress is not {phase, done, total}');
  }
  return ok({ phase: value.phase, done: value.done, total: value.total });
}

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

// A parse result as a value, or an Error carrying the reason, for flows that treat both alike.
export function required<T>(parsed: Parsed<T>): T {
  if (!parsed.ok) throw new Error(parsed.reason);
  return parsed.value;
}
