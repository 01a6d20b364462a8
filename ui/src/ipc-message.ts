// The bridge messages between page and core, as JSON text.
//   page -> core: {"id":7,"cmd":"preset_read","args":{"slot":3}} or {"id":8,"op":"app.version","args":{}}
//   core -> page: {"id":7,"ok":<result>}, {"id":7,"err":"<text>"} or {"event":"hid://viz-frame","payload":{...}}

import { isCount, isRecord, type Parsed, refused as rejected } from './common/record';

export type Args = Record<string, unknown>;

export type CoreMessage =
  | { readonly kind: 'ok'; readonly id: number; readonly result: unknown }
  | { readonly kind: 'err'; readonly id: number; readonly error: string }
  | { readonly kind: 'event'; readonly event: string; readonly payload: unknown };

function has(record: Record<string, unknown>, key: string): boolean {
  return Object.prototype.hasOwnProperty.call(record, key);
}

// Reads one message of the core. Anything but the three shapes above is refused with the reason.
export function parseCoreMessage(text: string): Parsed<CoreMessage> {
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch {
    return rejected('not JSON');
  }
  if (!isRecord(value)) return rejected('not a JSON object');

  if (has(value, 'event')) {
    const event = value.event;
    if (typeof event !== 'string' || event === '') return rejected('event name is not a non-empty string');
    if (has(value, 'id')) return rejected('both an event and a reply');
    return { ok: true, value: { kind: 'event', event, payload: has(value, 'payload') ? value.payload : null } };
  }

  if (!has(value, 'id')) return rejected('neither a reply nor an event');
  const id = value.id;
  if (!isCount(id)) return rejected('id is not a whole number');
  const isOk = has(value, 'ok');
  const isErr = has(value, 'err');
  if (isOk === isErr) return rejected(`reply ${id} must carry exactly one of "ok" and "err"`);
  if (isOk) return { ok: true, value: { kind: 'ok', id, result: value.ok } };
  const error = value.err;
  if (typeof error !== 'string') return rejected(`reply ${id} has an error that is not text`);
  return { ok: true, value: { kind: 'err', id, error } };
}

export function commandMessage(id: number, cmd: string, args: Args): string {
  return JSON.stringify({ id, cmd, args });
}

export function shellOpMessage(id: number, op: string, args: Args): string {
  return JSON.stringify({ id, op, args });
}
