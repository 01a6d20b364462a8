// Start-up of the page: wire the shell, then tell the front door the page is ready.

import './style.css';
import { shell } from './ipc';
import { wireConnection } from './shell/connection';
import { byId, errorText } from './shell/dom';

function wireBrand(): void {
  const version = byId('app-version', HTMLSpanElement);
  shell.appVersion().then(
    (v) => { version.textContent = `v${v}`; },
    (e: unknown) => { console.warn(`app.version failed: ${errorText(e)}`); },
  );
  const site = byId('nav-site', HTMLAnchorElement);
  // The window shows only the app: the maker's site opens in the system browser.
  site.addEventListener('click', (ev) => {
    ev.preventDefault();
    shell.openUrl(site.href).catch((e: unknown) => { console.warn(`open url failed: ${errorText(e)}`); });
  });
}

wireBrand();
wireConnection();
shell.ready();
