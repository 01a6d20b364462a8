import { describe, expect, it } from 'vitest';

import { type CoreMessage, commandMessage, parseCoreMessage, shellOpMessage } from './ipc-message';

describe('parseCoreMessage', () => {
  const accepted: { text: string; message: CoreMessage }[] = [
    { text: '{"id":7,"ok":{"slot":3,"vps":[1,2]}}', message: { kind: 'ok', id: 7, result: { slot: 3, vps: [1, 2] } } },
    { text: '{"id":0,"ok":null}', message: { kind: 'ok', id: 0, result: null } },
    { text: '{"id":8,"err":"device returned BAD_ARG"}', message: { kind: 'err', id: 8, error: 'device returned BAD_ARG' } },
    { text: '{"event":"hid://viz-frame","payload":{"state":128}}', message: { kind: 'event', event: 'hid://viz-frame', payload: { state: 128 } } },
    { text: '{"event":"menu://undo","payload":null}', message: { kind: 'event', event: 'menu://undo', payload: null } },
    { text: '{"event":"menu://redo"}', message: { kind: 'event', event: 'menu://redo', payload: null } },
  ];
  it.each(accepted)('reads $text', ({ text, message }) => {
    expect(parseCoreMessage(text)).toEqual({ ok: true, value: message });
  });

  const refused: { text: string; reason: string }[] = [
    { text: '{"id":7,"ok":', reason: 'not JSON' },
    { text: '[1,2]', reason: 'not a JSON object' },
    { text: '"text"', reason: 'not a JSON object' },
    { text: 'null', reason: 'not a JSON object' },
    { text: '{}', reason: 'neither a reply nor an event' },
    { text: '{"ok":1}', reason: 'neither a reply nor an event' },
    { text: '{"id":"7","ok":1}', reason: 'id is not a whole number' },
    { text: '{"id":-1,"ok":1}', reason: 'id is not a whole number' },
    { text: '{"id":1.5,"ok":1}', reason: 'id is not a whole number' },
    { text: '{"id":7}', reason: 'reply 7 must carry exactly one of "ok" and "err"' },
    { text: '{"id":7,"ok":1,"err":"x"}', reason: 'reply 7 must carry exactly one of "ok" and "err"' },
    { text: '{"id":7,"err":{"text":"x"}}', reason: 'reply 7 has an error that is not text' },
    { text: '{"event":"","payload":1}', reason: 'event name is not a non-empty string' },
    { text: '{"event":5}', reason: 'event name is not a non-empty string' },
    { text: '{"event":"hid://error","id":3,"ok":1}', reason: 'both an event and a reply' },
  ];
  it.each(refused)('refuses $text', ({ text, reason }) => {
    expect(parseCoreMessage(text)).toEqual({ ok: false, reason });
  });
});

describe('page messages', () => {
  it('writes commands and shell operations in the bridge shapes', () => {
    expect(commandMessage(7, 'preset_read', { slot: 3 })).toBe('{"id":7,"cmd":"preset_read","args":{"slot":3}}');
    expect(shellOpMessage(8, 'app.version', {})).toBe('{"id":8,"op":"app.version","args":{}}');
  });
});
