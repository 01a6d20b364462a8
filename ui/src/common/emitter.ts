// A typed event emitter: each event name has its argument list, and on() gives back its own unsubscribe, so
// whoever listens can hand that to a scope.

export type EventMap = Record<string, readonly unknown[]>;
export type Listener<A extends readonly unknown[]> = (...args: A) => void;
export type Unsubscribe = () => void;

// Told about a listener that threw; the listeners after it still run. Without one, the throw goes to the emitter.
export type ListenerFailed<E extends EventMap> = (event: keyof E, error: unknown) => void;

export class Emitter<E extends EventMap> {
  private readonly listeners = new Map<keyof E, Set<Listener<never>>>();

  constructor(private readonly failed?: ListenerFailed<E>) {}

  // Each call adds its own entry: the same function listened twice is stopped once per unsubscribe. Calling an
  // unsubscribe again does nothing.
  on<K extends keyof E>(event: K, listener: Listener<E[K]>): Unsubscribe {
    let set = this.listeners.get(event);
    if (set === undefined) {
      set = new Set();
      this.listeners.set(event, set);
    }
    const entry: Listener<E[K]> = (...args) => {
      listener(...args);
    };
    const kept = entry as Listener<never>;
    set.add(kept);
    return () => {
      set.delete(kept);
      // Event names may be many and made at run time (the core's events): an empty list is not kept.
      if (set.size === 0 && this.listeners.get(event) === set) this.listeners.delete(event);
    };
  }

  once<K extends keyof E>(event: K, listener: Listener<E[K]>): Unsubscribe {
    const off = this.on(event, (...args) => {
      off();
      listener(...args);
    });
    return off;
  }

  // Listeners added or removed while an event is delivered take effect from the next one.
  emit<K extends keyof E>(event: K, ...args: E[K]): void {
    const set = this.listeners.get(event);
    if (set === undefined) return;
    for (const listener of [...set]) {
      if (this.failed === undefined) {
        (listener as Listener<E[K]>)(...args);
        continue;
      }
      try {
        (listener as Listener<E[K]>)(...args);
      } catch (e) {
        this.failed(event, e);
      }
    }
  }

  listenerCount(event: keyof E): number {
    return this.listeners.get(event)?.size ?? 0;
  }
}
