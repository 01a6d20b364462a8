// The owner of what a page, a dialog or a run has set up: listeners, timers, animation frames, emitter
// subscriptions and child scopes. Disposing it undoes them last-in first-out; a disposed scope refuses new
// work (it undoes it at once), so a run that is no longer current cannot leave anything behind.

import type { EventMap, Emitter, Listener } from './emitter';

export type Disposer = () => void;

export class Scope {
  private disposers: Disposer[] = [];
  private done = false;

  // False once disposed: an async run checks it after each await before touching the page.
  get live(): boolean {
    return !this.done;
  }

  // How many undo steps it holds: a timer or frame that has fired, or a child disposed, holds none.
  get held(): number {
    return this.disposers.length;
  }

  add(dispose: Disposer): Disposer {
    if (this.done) {
      dispose();
      return dispose;
    }
    this.disposers.push(dispose);
    return dispose;
  }

  listen<K extends keyof HTMLElementEventMap>(
    target: HTMLElement,
    type: K,
    handler: (event: HTMLElementEventMap[K]) => void,
    options?: AddEventListenerOptions,
  ): void;
  listen<K extends keyof WindowEventMap>(
    target: Window,
    type: K,
    handler: (event: WindowEventMap[K]) => void,
    options?: AddEventListenerOptions,
  ): void;
  listen<K extends keyof DocumentEventMap>(
    target: Document,
    type: K,
    handler: (event: DocumentEventMap[K]) => void,
    options?: AddEventListenerOptions,
  ): void;
  listen(target: EventTarget, type: string, handler: (event: Event) => void, options?: AddEventListenerOptions): void;
  listen(target: EventTarget, type: string, handler: (event: never) => void, options?: AddEventListenerOptions): void {
    if (this.done) return;
    const h = handler as EventListener;
    target.addEventListener(type, h, options);
    this.add(() => {
      target.removeEventListener(type, h, options);
    });
  }

  on<E extends EventMap, K extends keyof E>(emitter: Emitter<E>, event: K, listener: Listener<E[K]>): void {
    if (this.done) return;
    this.add(emitter.on(event, listener));
  }

  // A timer or frame that has run is taken off the list, so a long-lived scope does not grow with each one.
  timeout(fn: () => void, ms: number): Disposer {
    const cancel = this.add(() => {
      clearTimeout(id);
    });
    const id = setTimeout(() => {
      this.drop(cancel);
      fn();
    }, ms);
    return cancel;
  }

  // For an async run: resolves after `ms`, or at once when the scope is disposed, so the run goes on to its
  // next `live` check instead of waiting out its pause.
  wait(ms: number): Promise<void> {
    return new Promise((resolve) => {
      if (this.done) {
        resolve();
        return;
      }
      const stop = this.add(() => {
        clearTimeout(id);
        resolve();
      });
      const id = setTimeout(() => {
        this.drop(stop);
        resolve();
      }, ms);
    });
  }

  interval(fn: () => void, ms: number): Disposer {
    const id = setInterval(fn, ms);
    return this.add(() => {
      clearInterval(id);
    });
  }

  frame(fn: (time: number) => void): Disposer {
    const cancel = this.add(() => {
      cancelAnimationFrame(id);
    });
    const id = requestAnimationFrame((time) => {
      this.drop(cancel);
      fn(time);
    });
    return cancel;
  }

  // A scope that this one disposes with itself; disposing the child earlier takes it off this one's list.
  child(): Scope {
    const c = new Scope();
    const off = this.add(() => {
      c.dispose();
    });
    c.add(() => {
      this.drop(off);
    });
    return c;
  }

  private drop(dispose: Disposer): void {
    const at = this.disposers.lastIndexOf(dispose);
    if (at >= 0) this.disposers.splice(at, 1);
  }

  dispose(): void {
    if (this.done) return;
    this.done = true;
    const list = this.disposers;
    this.disposers = [];
    for (let i = list.length - 1; i >= 0; i--) list[i]?.();
  }
}

// Runs of one kind (a listing, a refresh) where a new run ends the one before it: start() disposes the previous
// run's scope and gives a fresh child of the owner.
export class Runs {
  private current: Scope | null = null;

  constructor(private readonly owner: Scope) {}

  start(): Scope {
    this.current?.dispose();
    this.current = this.owner.child();
    return this.current;
  }

  // Ends the current run without starting another (Disconnect, a page left).
  stop(): void {
    this.current?.dispose();
    this.current = null;
  }
}
