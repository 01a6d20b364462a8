import { beforeEach, describe, expect, it } from 'vitest';

import { IpcClient } from './ipc-client';

interface Sent {
  id: number;
  cmd?: string;
  op?: string;
  args: unknown;
}

describe('IpcClient', () => {
  let sent: Sent[];
  let logged: string[];
  let client: IpcClient;

  beforeEach(() => {
    sent = [];
    logged = [];
    client = new IpcClient((line) => logged.push(line));
    client.attach({ send: (text) => sent.push(JSON.parse(text) as Sent) });
  });

  it('matches each reply to its request, whatever the order', async () => {
    const first = client.invoke('preset_read', { slot: 3 });
    const second = client.invoke('device_info');
    const version = client.op('app.version');
    expect(sent).toEqual([
      { id: 1, cmd: 'preset_read', args: { slot: 3 } },
      { id: 2, cmd: 'device_info', args: {} },
      { id: 3, op: 'app.version', args: {} },
    ]);
    client.receive('{"id":3,"ok":"0.1.7"}');
    client.receive('{"id":2,"err":"timeout after 800ms"}');
    client.receive('{"id":1,"ok":{"slot":3}}');
    await expect(first).resolves.toEqual({ slot: 3 });
    await expect(second).rejects.toThrow(new Error('timeout after 800ms'));
    await expect(version).resolves.toBe('0.1.7');
  });

  it('drops malformed messages and unmatched replies with a log line, leaving requests waiting', async () => {
    const pending = client.invoke('status_read');
    const handled: unknown[] = [];
    client.listen('hid://error', (p) => handled.push(p));
    client.receive('not json');
    client.receive('{"id":1}');
    client.receive('{"id":99,"ok":1}');
    client.receive('{"event":"hid://error"');
    expect(handled).toEqual([]);
    expect(logged).toHaveLength(4);
    expect(logged[0]).toContain('malformed message (not JSON)');
    expect(logged[2]).toContain('no pending request (id 99)');
    client.receive('{"id":1,"ok":{"slot":255,"state":128}}');
    await expect(pending).resolves.toEqual({ slot: 255, state: 128 });
    // A reply is taken once: a second one with the same id is unmatched.
    client.receive('{"id":1,"ok":null}');
    expect(logged[4]).toContain('no pending request (id 1)');
  });

  it('hands events to their listeners until each unlistens', () => {
    const a: unknown[] = [];
    const b: unknown[] = [];
    const stopA = client.listen('hid://notify-param', (p) => a.push(p));
    client.listen('hid://notify-param', (p) => b.push(p));
    client.listen('hid://preset-change', () => a.push('wrong event'));
    client.receive('{"event":"hid://notify-param","payload":[{"id":5,"value":9}]}');
    stopA();
    stopA();
    client.receive('{"event":"hid://notify-param","payload":[]}');
    expect(a).toEqual([[{ id: 5, value: 9 }]]);
    expect(b).toEqual([[{ id: 5, value: 9 }], []]);
  });

  it('keeps delivering to the other listeners when one throws', () => {
    const seen: unknown[] = [];
    client.listen('hid://viz-frame', () => {
      throw new Error('draw failed');
    });
    client.listen('hid://viz-frame', (p) => seen.push(p));
    client.receive('{"event":"hid://viz-frame","payload":1}');
    expect(seen).toEqual([1]);
    expect(logged).toEqual(['ipc: listener of hid://viz-frame failed: draw failed']);
  });

  it('fails waiting and later requests once the transport is closed', async () => {
    const waiting = client.invoke('connect', { path: null });
    client.closed('connection to the core closed');
    await expect(waiting).rejects.toThrow('connection to the core closed');
    await expect(client.invoke('disconnect')).rejects.toThrow('connection to the core closed');
    expect(sent).toHaveLength(1);
  });

  it('fails a request whose message cannot be sent, and forgets it', async () => {
    client.attach({
      send: () => {
        throw new Error('socket is gone');
      },
    });
    await expect(client.invoke('disconnect')).rejects.toThrow('socket is gone');
    client.receive('{"id":1,"ok":null}');
    expect(logged[0]).toContain('no pending request (id 1)');
  });
});
