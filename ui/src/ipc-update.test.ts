import { describe, expect, it } from 'vitest';

import type { EventHandler } from './ipc-client';
import { checkUpdate, installUpdate, progressOf, type UpdateProgress } from './ipc-update';

describe('checkUpdate', () => {
  it('answers nothing or the offered version', async () => {
    await expect(checkUpdate(() => Promise.resolve(null))).resolves.toBeNull();
    const offer = { version: '0.2.0', current_version: '0.1.7', notes: 'Faster.', pub_date: '2026-12-01T09:00:00Z' };
    await expect(checkUpdate(() => Promise.resolve(offer))).resolves.toEqual({
      version: '0.2.0',
      currentVersion: '0.1.7',
      notes: 'Faster.',
      pubDate: '2026-12-01T09:00:00Z',
    });
  });

  it.each([[{ version: 2 }], ['0.2.0'], [{ version: '0.2.0', current_version: '0.1.7' }]])(
    'refuses a malformed answer %j',
    async (answer) => {
      await expect(checkUpdate(() => Promise.resolve(answer))).rejects.toThrow(
        'update.check gave no update description',
      );
    },
  );
});

describe('progressOf', () => {
  it.each([
    [{ kind: 'start', total: 1000 }, { kind: 'start', total: 1000 }],
    [{ kind: 'start', total: null }, { kind: 'start', total: null }],
    [{ kind: 'chunk', length: 16384 }, { kind: 'chunk', length: 16384 }],
    [{ kind: 'chunk', length: -1 }, null],
    [{ kind: 'start' }, null],
    [{ kind: 'done' }, null],
    ['start', null],
  ])('reads %j', (payload, progress) => {
    expect(progressOf(payload)).toEqual(progress);
  });
});

describe('installUpdate', () => {
  // A front door whose install sends the given events, then answers.
  function door(events: unknown[], answer: Promise<unknown>) {
    const handlers = new Set<EventHandler>();
    const listen = (event: string, handler: EventHandler) => {
      expect(event).toBe('update://progress');
      handlers.add(handler);
      return () => handlers.delete(handler);
    };
    const op = (name: string) => {
      expect(name).toBe('update.install');
      for (const e of events) for (const h of handlers) h(e);
      return answer;
    };
    return { op, listen, handlers };
  }

  it('reports the progress notices and the installed version, then stops listening', async () => {
    const { op, listen, handlers } = door(
      [{ kind: 'start', total: 3 }, { kind: 'chunk', length: 2 }, { bogus: true }, { kind: 'chunk', length: 1 }],
      Promise.resolve('0.2.0'),
    );
    const seen: UpdateProgress[] = [];
    await expect(installUpdate(op, listen, (p) => seen.push(p))).resolves.toBe('0.2.0');
    expect(seen).toEqual([
      { kind: 'start', total: 3 },
      { kind: 'chunk', length: 2 },
      { kind: 'chunk', length: 1 },
    ]);
    expect(handlers.size).toBe(0);
  });

  it('passes a refusal on with its text and stops listening', async () => {
    const { op, listen, handlers } = door([], Promise.reject(new Error('an update is already being installed')));
    await expect(installUpdate(op, listen, () => undefined)).rejects.toThrow('an update is already being installed');
    expect(handlers.size).toBe(0);
  });
});
