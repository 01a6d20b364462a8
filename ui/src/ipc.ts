// The page's one way to the core: commands, events and the shell operations of the front door.

import { type EventHandler, IpcClient, type ShellOp } from './ipc-client';
import type { Args } from './ipc-message';
import { browserSocket, chooseTransport, connectClient, nativeHandlerOf, pageToken } from './ipc-transport';
import { type AvailableUpdate, checkUpdate, installUpdate, type UpdateProgress } from './ipc-update';
import { type PostAnswer, type UploadProgress, uploadFiles } from './ipc-upload';

const log = (line: string): void => {
  console.warn(line);
};

let client: IpcClient | null = null;

// Connected on first use, by the native handler when the page runs in the app window, else by WebSocket.
function core(): IpcClient {
  if (!client) {
    client = new IpcClient(log);
    const choice = chooseTransport(nativeHandlerOf(window), window.location);
    connectClient(client, choice, window as unknown as Record<string, unknown>, log, browserSocket);
  }
  return client;
}

// Runs a core command; resolves with its JSON result, rejects with an Error carrying the core's text.
export function invoke(cmd: string, args: Args = {}): Promise<unknown> {
  return core().invoke(cmd, args);
}

const op: ShellOp = (name, args) => core().op(name, args);

export function listen(event: string, handler: EventHandler): () => void {
  return core().listen(event, handler);
}

// Same-origin, so the browser adds the page's Origin, which the bridge checks with the token.
async function postFile(url: string, body: Blob): Promise<PostAnswer> {
  const answer = await fetch(url, {
    method: 'POST',
    body,
    headers: { 'Content-Type': 'application/octet-stream' },
    credentials: 'omit',
    cache: 'no-store',
  });
  return { status: answer.status, text: await answer.text() };
}

// Shell operations: answered by the front door itself, not by the command table.
export const shell = {
  // Tells the front door the page has loaded and is wired; nothing waits for the answer.
  ready(): void {
    core()
      .op('app.ready')
      .catch((e: unknown) => {
        log(`app.ready failed: ${e instanceof Error ? e.message : String(e)}`);
      });
  },

  async appVersion(): Promise<string> {
    const version = await core().op('app.version');
    if (typeof version !== 'string') throw new Error('app.version gave no text');
    return version;
  },

  async openUrl(url: string): Promise<void> {
    await core().op('app.open_url', { url });
  },

  // Browser only (the window's drops carry paths): stores dropped files' contents with the bridge and
  // resolves with their full paths, for the import command. `onProgress` hears each file's bytes done and total.
  upload(files: Iterable<File>, onProgress?: (progress: UploadProgress) => void): Promise<string[]> {
    const door = { token: pageToken(window.location.search), post: postFile, listen };
    return uploadFiles(door, files, onProgress);
  },

  // Nothing, or the newer version that is published.
  checkUpdate(): Promise<AvailableUpdate | null> {
    return checkUpdate(op);
  },

  // Downloads, verifies and installs the newer version; resolves with it. shell.restart then runs it.
  installUpdate(onProgress: (progress: UpdateProgress) => void): Promise<string> {
    return installUpdate(op, listen, onProgress);
  },

  // Starts the program again with the same arguments; the page goes with it.
  async restart(): Promise<void> {
    await core().op('app.restart');
  },
};
