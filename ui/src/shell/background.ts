// While an overlay is up, the page under it takes no clicks or keys: the top rows and the pages are made inert.

import { byId } from '../dom';

let holders = 0;

function apply(): void {
  for (const id of ['top-chrome', 'app-main']) byId(id, HTMLElement).inert = holders > 0;
}

// Returns the function that lets go again (once).
export function holdBackground(): () => void {
  holders++;
  apply();
  let held = true;
  return () => {
    if (!held) return;
    held = false;
    holders--;
    apply();
  };
}
