// Looks up an element the page is built with. A missing one is a fault of the page itself, so it fails at
// start-up, naming the id, and not later when a user clicks.
export function byId<T extends HTMLElement>(id: string, type: abstract new () => T): T {
  const el = document.getElementById(id);
  if (!(el instanceof type)) throw new Error(`page element #${id} is missing or not a ${type.name}`);
  return el;
}
