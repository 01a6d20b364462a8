// The two ways to the core: the native window's script message handler, or a WebSocket to the browser bridge.

import { isRecord } from './common/record';
import type { IpcClient, Log, Transport } from './ipc-client';

export interface NativeHandler {
  postMessage(text: string): void;
}

export interface PageLocation {
  readonly protocol: string;
  readonly host: string;
  readonly search: string;
}

export type TransportChoice =
  | { readonly kind: 'native'; readonly handler: NativeHandler }
  | { readonly kind: 'websocket'; readonly url: string }
  | { readonly kind: 'none'; readonly reason: string };

// The native window's entry point: the core calls it with the text of each reply and event.
export const RECEIVE_ENTRY = '__vorlane_receive';

function field(value: unknown, key: string): unknown {
  return isRecord(value) ? value[key] : undefined;
}

// window.webkit.messageHandlers.vorlane, when the page runs in the native window.
export function nativeHandlerOf(win: unknown): NativeHandler | undefined {
  const handler = field(field(field(win, 'webkit'), 'messageHandlers'), 'vorlane');
  if (typeof field(handler, 'postMessage') !== 'function') return undefined;
  const post = handler as NativeHandler;
  return { postMessage: (text) => { post.postMessage(text); } };
}

// The token the bridge put in the page URL; null when there is none (the native window).
export function pageToken(search: string): string | null {
  return new URLSearchParams(search).get('token') || null;
}

// The native handler when there is one; else the bridge's WebSocket on the page's own host, with its token.
export function chooseTransport(native: NativeHandler | undefined, location: PageLocation): TransportChoice {
  if (native) return { kind: 'native', handler: native };
  const token = pageToken(location.search);
  if (!token) return { kind: 'none', reason: 'no connection to the core (no native window and no token in the page URL)' };
  const scheme = location.protocol === 'https:' ? 'wss:' : 'ws:';
  return { kind: 'websocket', url: `${scheme}//${location.host}/ipc?token=${encodeURIComponent(token)}` };
}

export interface SocketEvents {
  open(): void;
  message(data: unknown): void;
  close(): void;
}

export type OpenSocket = (url: string, on: SocketEvents) => Transport;

// What pending and later calls fail with once the bridge's socket has closed.
export const CORE_CLOSED = 'connection to the core closed';

export function browserSocket(url: string, on: SocketEvents): Transport {
  const socket = new WebSocket(url);
  socket.onopen = () => { on.open(); };
  socket.onmessage = (ev: MessageEvent) => { on.message(ev.data); };
  socket.onclose = () => { on.close(); };
  return { send: (text) => { socket.send(text); } };
}

// Holds what the page sends before the socket is open, and sends it in order once it is.
export function socketTransport(url: string, client: IpcClient, log: Log, openSocket: OpenSocket): Transport {
  let queue: string[] | null = [];
  const socket = openSocket(url, {
    open() {
      const held = queue ?? [];
      queue = null;
      for (const text of held) socket.send(text);
    },
    message(data) {
      if (typeof data === 'string') {
        client.receive(data);
      } else {
        log('ipc: dropped a message that is not text');
      }
    },
    close() {
      client.closed(CORE_CLOSED);
    },
  });
  return {
    send(text) {
      if (queue) {
        queue.push(text);
      } else {
        socket.send(text);
      }
    },
  };
}

// Connects the client by the chosen way. `host` is where the native entry point is installed (the window).
export function connectClient(
  client: IpcClient,
  choice: TransportChoice,
  host: Record<string, unknown>,
  log: Log,
  openSocket: OpenSocket,
): void {
  switch (choice.kind) {
    case 'native':
      host[RECEIVE_ENTRY] = (text: unknown) => {
        if (typeof text === 'string') {
          client.receive(text);
        } else {
          log('ipc: dropped a message that is not text');
        }
      };
      client.attach({ send: (text) => { choice.handler.postMessage(text); } });
      return;
    case 'websocket':
      client.attach(socketTransport(choice.url, client, log, openSocket));
      return;
    case 'none':
      client.closed(choice.reason);
      return;
  }
}
