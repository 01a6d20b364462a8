// The four pages: exactly one shows, its tab is marked, and the header's sound controls show on EDIT only.

import { frame } from './frame';
import { byId } from '../dom';
import { type Page, setPage, ui } from '../state';
import { wireWaiting } from './later-wiring';
import { storeView } from './settings';

const PAGES: readonly { page: Page; section: string; tab: string }[] = [
  { page: 'edit', section: 'editor', tab: 'nav-edit' },
  { page: 'library', section: 'page-library', tab: 'nav-library' },
  { page: 'storage', section: 'page-storage', tab: 'nav-storage' },
  { page: 'firmware', section: 'page-firmware', tab: 'nav-firmware' },
];

export function switchPage(page: Page): void {
  wireWaiting();
  for (const p of PAGES) {
    const shown = p.page === page;
    byId(p.section, HTMLElement).hidden = !shown;
    const tab = byId(p.tab, HTMLButtonElement);
    tab.classList.toggle('active', shown);
    tab.setAttribute('aria-selected', String(shown));
  }
  byId('hdr-sound', HTMLDivElement).hidden = page !== 'edit';
  storeView(page);
  setPage(page);
}

export function currentPage(): Page {
  return ui.page;
}

export function wireTabs(): void {
  for (const p of PAGES) {
    frame.listen(byId(p.tab, HTMLButtonElement), 'click', () => {
      switchPage(p.page);
    });
  }
}
