import { describe, expect, it } from 'vitest';

import { IpcClient } from './ipc-client';
import {
  type NativeHandler,
  RECEIVE_ENTRY,
  type SocketEvents,
  chooseTransport,
  connectClient,
  nativeHandlerOf,
} from './ipc-transport';

const page = (search: string, protocol = 'http:') => ({ protocol, host: '127.0.0.1:45123', search });

describe('chooseTransport', () => {
  const native: NativeHandler = { postMessage: () => undefined };

  it('takes the native handler when the window has one, token or not', () => {
    expect(chooseTransport(native, page('?token=abc'))).toEqual({ kind: 'native', handler: native });
  });

  it.each([
    { search: '?token=abc123', protocol: 'http:', url: 'ws://127.0.0.1:45123/ipc?token=abc123' },
    { search: '?x=1&token=a%2Bb%26c', protocol: 'http:', url: 'ws://127.0.0.1:45123/ipc?token=a%2Bb%26c' },
    { search: '?token=abc', protocol: 'https:', url: 'wss://127.0.0.1:45123/ipc?token=abc' },
  ])('opens a WebSocket on the page host with the token of $search', ({ search, protocol, url }) => {
    expect(chooseTransport(undefined, page(search, protocol))).toEqual({ kind: 'websocket', url });
  });

  it.each(['', '?token=', '?other=1'])('has no way to the core without a token (%s)', (search) => {
    expect(chooseTransport(undefined, page(search)).kind).toBe('none');
  });
});

describe('nativeHandlerOf', () => {
  it('finds window.webkit.messageHandlers.vorlane', () => {
    const posted: string[] = [];
    const win = { webkit: { messageHandlers: { vorlane: { postMessage: (t: string) => posted.push(t) } } } };
    nativeHandlerOf(win)?.postMessage('hello');
    expect(posted).toEqual(['hello']);
  });

  it.each([{}, { webkit: {} }, { webkit: { messageHandlers: { other: { postMessage: () => 0 } } } }, { webkit: { messageHandlers: { vorlane: {} } } }])(
    'finds none in %j',
    (win) => {
      expect(nativeHandlerOf(win)).toBeUndefined();
    },
  );
});

describe('connectClient', () => {
  it('native: posts the text and takes replies through the global entry point', async () => {
    const posted: string[] = [];
    const host: Record<string, unknown> = {};
    const client = new IpcClient(() => undefined);
    connectClient(client, { kind: 'native', handler: { postMessage: (t) => posted.push(t) } }, host, () => undefined, () => {
      throw new Error('no socket for the native window');
    });
    const version = client.op('app.version');
    expect(posted).toEqual(['{"id":1,"op":"app.version","args":{}}']);
    (host[RECEIVE_ENTRY] as (text: unknown) => void)('{"id":1,"ok":"0.1.7"}');
    await expect(version).resolves.toBe('0.1.7');
  });

  it('websocket: holds messages until the socket opens, then sends them in order', async () => {
    const sentOnSocket: string[] = [];
    let events: SocketEvents | undefined;
    let openedUrl = '';
    const client = new IpcClient(() => undefined);
    connectClient(client, { kind: 'websocket', url: 'ws://h/ipc?token=t' }, {}, () => undefined, (url, on) => {
      openedUrl = url;
      events = on;
      return { send: (t) => sentOnSocket.push(t) };
    });
    const list = client.invoke('list_hid_devices');
    const ready = client.op('app.ready');
    expect(openedUrl).toBe('ws://h/ipc?token=t');
    expect(sentOnSocket).toEqual([]);
    events?.open();
    expect(sentOnSocket).toEqual([
      '{"id":1,"cmd":"list_hid_devices","args":{}}',
      '{"id":2,"op":"app.ready","args":{}}',
    ]);
    const disconnect = client.invoke('disconnect');
    expect(sentOnSocket).toHaveLength(3);
    events?.message('{"id":1,"ok":[]}');
    await expect(list).resolves.toEqual([]);
    events?.close();
    await expect(ready).rejects.toThrow('connection to the core closed');
    await expect(disconnect).rejects.toThrow('connection to the core closed');
  });

  it('websocket: drops binary frames with a log line', () => {
    const logged: string[] = [];
    let events: SocketEvents | undefined;
    const client = new IpcClient(() => undefined);
    connectClient(client, { kind: 'websocket', url: 'ws://h/ipc?token=t' }, {}, (l) => logged.push(l), (_url, on) => {
      events = on;
      return { send: () => undefined };
    });
    events?.message(new ArrayBuffer(4));
    expect(logged).toEqual(['ipc: dropped a message that is not text']);
  });

  it('none: every request fails with the reason', async () => {
    const client = new IpcClient(() => undefined);
    connectClient(client, { kind: 'none', reason: 'no connection to the core' }, {}, () => undefined, () => {
      throw new Error('unused');
    });
    await expect(client.invoke('list_hid_devices')).rejects.toThrow('no connection to the core');
  });
});
