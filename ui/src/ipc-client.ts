// Matches replies to requests and hands events to their listeners, over any transport.

import { Emitter } from './common/emitter';
import { type Args, commandMessage, parseCoreMessage, shellOpMessage } from './ipc-message';

// One way to the core and back. The transport calls the client's receive() with each text that arrives and
// closed() when the way is gone for good.
export interface Transport {
  send(text: string): void;
}

export type EventHandler = (payload: unknown) => void;
// A shell operation of the front door, answered by the door itself (IpcClient.op).
export type ShellOp = (name: string, args: Args) => Promise<unknown>;
export type Log = (line: string) => void;

interface Pending {
  resolve(result: unknown): void;
  reject(error: Error): void;
}

export class IpcClient {
  private transport: Transport | null = null;
  private nextId = 1;
  private readonly pending = new Map<number, Pending>();
  private readonly events: Emitter<Record<string, [payload: unknown]>>;
  private closedReason: string | null = null;

  constructor(private readonly log: Log) {
    this.events = new Emitter((event, e) => {
      this.log(`ipc: listener of ${event} failed: ${e instanceof Error ? e.message : String(e)}`);
    });
  }

  attach(transport: Transport): void {
    this.transport = transport;
  }

  // Resolves with the command's result; rejects with an Error whose message is the core's error text unchanged.
  invoke(cmd: string, args: Args = {}): Promise<unknown> {
    return this.request((id) => commandMessage(id, cmd, args));
  }

  // A shell operation of the front door (not a core command), with the same reply rules.
  op(name: string, args: Args = {}): Promise<unknown> {
    return this.request((id) => shellOpMessage(id, name, args));
  }

  // Returns the function that stops this handler; calling it twice does no harm.
  listen(event: string, handler: EventHandler): () => void {
    return this.events.on(event, handler);
  }

  // Every text from the core enters here: checked first, and dropped with a log line when malformed.
  receive(text: string): void {
    const parsed = parseCoreMessage(text);
    if (!parsed.ok) {
      this.log(`ipc: dropped a malformed message (${parsed.reason}): ${text.slice(0, 200)}`);
      return;
    }
    const message = parsed.value;
    if (message.kind === 'event') {
      this.events.emit(message.event, message.payload);
      return;
    }
    const waiting = this.pending.get(message.id);
    if (!waiting) {
      this.log(`ipc: dropped a reply to no pending request (id ${message.id})`);
      return;
    }
    this.pending.delete(message.id);
    if (message.kind === 'ok') {
      waiting.resolve(message.result);
    } else {
      waiting.reject(new Error(message.error));
    }
  }

  // The transport is gone: every waiting request and every later one fails with the reason.
  closed(reason: string): void {
    this.closedReason = reason;
    const waiting = [...this.pending.values()];
    this.pending.clear();
    for (const p of waiting) p.reject(new Error(reason));
  }

  private request(build: (id: number) => string): Promise<unknown> {
    if (this.closedReason !== null) return Promise.reject(new Error(this.closedReason));
    const transport = this.transport;
    if (!transport) return Promise.reject(new Error('no connection to the core'));
    const id = this.nextId++;
    return new Promise<unknown>((resolve, reject) => {
      this.pending.set(id, { resolve, reject });
      try {
        transport.send(build(id));
      } catch (e) {
        this.pending.delete(id);
        reject(e instanceof Error ? e : new Error(String(e)));
      }
    });
  }
}
