import { describe, expect, it, vi } from 'vitest';
import { Emitter } from './emitter';
import { Runs, Scope } from './scope';

describe('Scope', () => {
  it('disposes last-in first-out, once', () => {
    const order: string[] = [];
    const s = new Scope();
    s.add(() => order.push('a'));
    s.add(() => order.push('b'));
    const c = s.child();
    c.add(() => order.push('child'));
    s.dispose();
    s.dispose();
    expect(order).toEqual(['child', 'b', 'a']);
    expect(s.live).toBe(false);
    expect(c.live).toBe(false);
  });

  it('undoes at once what is added after it was disposed', () => {
    const s = new Scope();
    s.dispose();
    const undone = vi.fn();
    s.add(undone);
    expect(undone).toHaveBeenCalledOnce();
  });

  it('a child disposed early leaves its parent and is not disposed twice', () => {
    const s = new Scope();
    const c = s.child();
    const undone = vi.fn();
    c.add(undone);
    c.dispose();
    s.dispose();
    expect(undone).toHaveBeenCalledOnce();
  });

  it('clears its timers and emitter subscriptions', () => {
    vi.useFakeTimers();
    try {
      const s = new Scope();
      const fired = vi.fn();
      s.timeout(fired, 10);
      s.interval(fired, 5);
      const e = new Emitter<{ tick: [number] }>();
      s.on(e, 'tick', fired);
      expect(e.listenerCount('tick')).toBe(1);
      s.dispose();
      vi.advanceTimersByTime(50);
      e.emit('tick', 1);
      expect(fired).not.toHaveBeenCalled();
      expect(e.listenerCount('tick')).toBe(0);
    } finally {
      vi.useRealTimers();
    }
  });

  it('lets go of a timer once it fired, so a long-lived scope does not grow', () => {
    vi.useFakeTimers();
    try {
      const s = new Scope();
      const fired = vi.fn();
      for (let i = 0; i < 3; i++) s.timeout(fired, 10);
      s.add(() => undefined);
      expect(s.held).toBe(4);
      vi.advanceTimersByTime(10);
      expect(fired).toHaveBeenCalledTimes(3);
      expect(s.held).toBe(1);
      const c = s.child();
      c.dispose();
      expect(s.held).toBe(1);
    } finally {
      vi.useRealTimers();
    }
  });
});

describe('Scope timers', () => {
  it('a timer that has run leaves the scope, so a long-lived one does not grow', () => {
    vi.useFakeTimers();
    const clear = vi.spyOn(globalThis, 'clearTimeout');
    try {
      const s = new Scope();
      const fired = vi.fn();
      for (let i = 0; i < 100; i++) s.timeout(fired, 1);
      vi.advanceTimersByTime(5);
      expect(fired).toHaveBeenCalledTimes(100);
      s.timeout(fired, 10);
      s.dispose();
      expect(clear).toHaveBeenCalledOnce();
    } finally {
      clear.mockRestore();
      vi.useRealTimers();
    }
  });
});

describe('Scope.wait', () => {
  it('resolves after its time, or at once when the scope goes, leaving nothing behind', async () => {
    vi.useFakeTimers();
    const clear = vi.spyOn(globalThis, 'clearTimeout');
    try {
      const s = new Scope();
      let waited = false;
      const done = s.wait(100).then(() => (waited = true));
      await vi.advanceTimersByTimeAsync(99);
      expect(waited).toBe(false);
      await vi.advanceTimersByTimeAsync(1);
      await done;
      expect(waited).toBe(true);
      const cut = s.wait(10_000);
      s.dispose();
      await cut;
      expect(clear).toHaveBeenCalledOnce();
      await s.wait(10_000);
    } finally {
      clear.mockRestore();
      vi.useRealTimers();
    }
  });
});

describe('Runs', () => {
  it('a new run ends the one before it; stop ends the current one', () => {
    const owner = new Scope();
    const runs = new Runs(owner);
    const first = runs.start();
    const second = runs.start();
    expect(first.live).toBe(false);
    expect(second.live).toBe(true);
    runs.stop();
    expect(second.live).toBe(false);
    const third = runs.start();
    owner.dispose();
    expect(third.live).toBe(false);
  });
});

describe('Emitter', () => {
  it('delivers in order, unsubscribes, and once() fires once', () => {
    const e = new Emitter<{ slot: [number]; none: [] }>();
    const seen: string[] = [];
    const off = e.on('slot', (n) => seen.push(`a${n}`));
    e.once('slot', (n) => seen.push(`once${n}`));
    e.on('none', () => seen.push('none'));
    e.emit('slot', 1);
    off();
    e.emit('slot', 2);
    e.emit('none');
    expect(seen).toEqual(['a1', 'once1', 'none']);
  });

  it('a listener removed during delivery still gets the current event, not the next', () => {
    const e = new Emitter<{ x: [] }>();
    const got = vi.fn();
    let offB = (): void => undefined;
    e.on('x', () => {
      offB();
    });
    offB = e.on('x', got);
    e.emit('x');
    e.emit('x');
    expect(got).toHaveBeenCalledOnce();
  });

  it('keeps each listen apart, forgets an emptied event, and with a failure handler runs the rest', () => {
    const failures: string[] = [];
    const e = new Emitter<Record<string, [number]>>((event, error) => failures.push(`${event}: ${String(error)}`));
    const seen: number[] = [];
    const add = (n: number): void => {
      seen.push(n);
    };
    const first = e.on('a', add);
    e.on('a', add);
    e.on('a', () => {
      throw new Error('broken');
    });
    e.on('a', (n) => seen.push(n * 10));
    first();
    first();
    e.emit('a', 1);
    expect(seen).toEqual([1, 10]);
    expect(failures).toEqual(['a: Error: broken']);
    const off = e.on('b', add);
    off();
    expect(e.listenerCount('b')).toBe(0);
    const plain = new Emitter<{ c: [] }>();
    plain.on('c', () => {
      throw new Error('up');
    });
    expect(() => {
      plain.emit('c');
    }).toThrow('up');
  });
});
