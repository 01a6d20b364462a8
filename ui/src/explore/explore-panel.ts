// The sound explorer panel on the EDIT page: Vary makes four variations of the sound playing, a click (or keys
// 1-4) plays one on the pedal through the editor's whole-sound write, Keep marks the liked ones, Next round breeds
// from them, Back returns to where the round started; the morph slider moves between A and B. Nothing is written
// to a slot: what the player hears is the editor's unsaved sound. The panel's state lives until it closes or the
// sound is saved.

import { Scope } from '../common/scope';
import { shownText } from '../common/text';
import { byId } from '../dom';
import { compareEnds, writeSound } from '../editor';
import { type Image, workingImage } from '../preset';
import { isBusyVisible, log } from '../shell';
import { type UiState, onUiChange, ui } from '../state';
import { type StringKey, t } from '../strings';
import { type Trail, currentRound, keptSounds, nextRound, roundText, startTrail, stepBack, toggleKept } from './breed';
import { type LockIcons, showLockIcons } from './lock-icons';
import { soundChanges } from './morph';
import { type MorphEnds, MorphDrag } from './morph-drag';
import { freshSeed } from './prng';
import { DEFAULT_VARY, VARIATION_COUNT, settingsFromSliders } from './vary';

interface Panel {
  trail: Trail | null;
  locked: Set<string>;
  // The compare's two sounds, taken at the first morph and kept while the panel lives, so the morph's own writes
  // do not move its ends.
  ends: MorphEnds | null;
  writing: boolean;
}

const freshPanel = (): Panel => ({ trail: null, locked: new Set(), ends: null, writing: false });

function el<K extends keyof HTMLElementTagNameMap>(tag: K, className: string, text?: string): HTMLElementTagNameMap[K] {
  const node = document.createElement(tag);
  node.className = className;
  if (text !== undefined) node.textContent = text;
  return node;
}

function button(id: string, label: StringKey, title: StringKey, className = ''): HTMLButtonElement {
  const b = el('button', className, t(label));
  b.id = id;
  b.type = 'button';
  b.title = t(title);
  return b;
}

interface Slider {
  readonly root: HTMLElement;
  readonly input: HTMLInputElement;
  readonly value: HTMLElement;
}

function slider(id: string, label: StringKey, title: StringKey, min: number, max: number, value: number): Slider {
  const root = el('label', 'explore-slider');
  root.title = t(title);
  const input = el('input', '');
  input.id = id;
  input.type = 'range';
  input.min = String(min);
  input.max = String(max);
  input.value = String(value);
  const shown = el('span', 'explore-slider-value');
  root.append(el('span', 'explore-slider-label', t(label)), input, shown);
  return { root, input, value: shown };
}

interface View {
  readonly round: HTMLElement;
  readonly hint: HTMLElement;
  readonly vary: HTMLButtonElement;
  readonly keep: HTMLButtonElement;
  readonly next: HTMLButtonElement;
  readonly back: HTMLButtonElement;
  readonly close: HTMLButtonElement;
  readonly share: Slider;
  readonly strength: Slider;
  readonly morph: Slider;
  readonly variations: readonly HTMLButtonElement[];
}

function buildView(root: HTMLElement): View {
  const head = el('header', 'panel-head');
  const title = el('h3', 'panel-title', t('explore.title'));
  title.id = 'explore-title';
  const round = el('span', 'explore-round');
  round.id = 'explore-round';
  const close = button('explore-close', 'explore.close', 'explore.close');
  head.append(title, round, close);

  const vary = button('explore-vary', 'explore.vary', 'explore.vary.title', 'primary');
  const share = slider('explore-share', 'explore.share', 'explore.share.title', 5, 100, DEFAULT_VARY.share * 100);
  const strength = slider('explore-strength', 'explore.strength', 'explore.strength.title', 1, 100, DEFAULT_VARY.strength * 100);
  const making = el('div', 'explore-group explore-making');
  making.append(vary, share.root, strength.root);

  const variations = Array.from({ length: VARIATION_COUNT }, (_, i) => {
    const b = el('button', 'explore-var');
    b.id = `explore-var-${i}`;
    b.type = 'button';
    b.title = t('explore.var.title', { n: i + 1 });
    b.append(el('span', 'explore-var-number', t('explore.var', { n: i + 1 })), el('span', 'explore-var-changes'), el('span', 'explore-var-kept'));
    return b;
  });
  const grid = el('div', 'explore-group explore-vars');
  grid.append(...variations);

  const keep = button('explore-keep', 'explore.keep', 'explore.keep.title');
  const next = button('explore-next', 'explore.next', 'explore.next.title');
  const back = button('explore-back', 'explore.back', 'explore.back.title');
  const breeding = el('div', 'explore-group explore-breeding');
  breeding.append(keep, next, back);

  const morph = slider('explore-morph', 'explore.morph', 'explore.morph.title', 0, 100, 0);
  morph.root.classList.add('explore-morph');

  const body = el('div', 'explore-body');
  body.append(making, grid, breeding, morph.root);
  const hint = el('p', 'explore-hint');
  hint.id = 'explore-hint';
  root.replaceChildren(head, body, hint);
  return { round, hint, vary, keep, next, back, close, share, strength, morph, variations };
}

function setText(node: HTMLElement, text: string): void {
  if (node.textContent !== text) node.textContent = text;
}

const TEXT_INPUTS = new Set(['text', 'search', 'number']);

// Keys 1-4 are the variations' unless the key is someone else's: text typed into a field, a list picked by
// typing, a dialog or the busy overlay in front of the page.
function keyIsTaken(e: KeyboardEvent): boolean {
  const target = e.target;
  if (e.defaultPrevented || document.querySelector('.modal:not([hidden])') !== null || isBusyVisible()) return true;
  if (target instanceof HTMLInputElement) return TEXT_INPUTS.has(target.type);
  return (
    target instanceof HTMLTextAreaElement ||
    target instanceof HTMLSelectElement ||
    (target instanceof HTMLElement && target.isContentEditable)
  );
}

function playing(): number[] | null {
  return ui.editBuffer === null ? null : workingImage(ui.editBuffer, ui.nameOverride);
}

function sameSound(a: Image, b: Image): boolean {
  return a.length === b.length && a.every((v, i) => v === b[i]);
}

// The open button's listener, for the life of the page.
const page = new Scope();

// Opens and closes the panel; everything it sets up belongs to a scope that closing disposes.
export function wireExplorePanel(): void {
  const root = byId('explore-panel', HTMLElement);
  const open = byId('explore-open', HTMLButtonElement);
  let session: Scope | null = null;

  const close = (): void => {
    session?.dispose();
    session = null;
    root.hidden = true;
    root.replaceChildren();
    open.setAttribute('aria-expanded', 'false');
  };
  page.add(close);
  page.listen(open, 'click', () => {
    if (session !== null) {
      close();
      return;
    }
    session = page.child();
    runPanel(session, root, close);
    root.hidden = false;
    open.setAttribute('aria-expanded', 'true');
  });
}

function runPanel(scope: Scope, root: HTMLElement, close: () => void): void {
  const view = buildView(root);
  let panel = freshPanel();
  const morph = new MorphDrag(scope);
  const locks: LockIcons = showLockIcons(scope, (card) => {
    if (!panel.locked.delete(card)) panel.locked.add(card);
    render();
  });

  // The variation of the round shown that the pedal plays, if any: read from the sound itself, so an undo or a
  // knob turned on the pedal moves the outline with it.
  const heard = (): number | null => {
    const now = playing();
    const round = panel.trail === null ? null : currentRound(panel.trail);
    const i = now === null || round === null ? -1 : round.sounds.findIndex((s) => sameSound(s, now));
    return i < 0 ? null : i;
  };

  const canWrite = (): boolean => ui.editBuffer !== null && !ui.sampleEditing && !panel.writing;

  function render(): void {
    const round = panel.trail === null ? null : currentRound(panel.trail);
    const playingNow = heard();
    setText(view.round, round === null ? '' : shownText(roundText(round)));
    setText(view.hint, t(round === null ? 'explore.none' : 'explore.hint'));
    view.vary.disabled = !canWrite();
    view.variations.forEach((b, i) => {
      const sound = round?.sounds[i];
      b.disabled = sound === undefined || !canWrite();
      b.classList.toggle('heard', playingNow === i);
      b.setAttribute('aria-pressed', String(playingNow === i));
      const kept = round?.kept[i] === true;
      b.classList.toggle('kept', kept);
      setText(b.querySelector('.explore-var-changes') as HTMLElement, sound === undefined || round === null ? '' : t('explore.var.changes', { n: soundChanges(round.base, sound).length }));
      setText(b.querySelector('.explore-var-kept') as HTMLElement, kept ? t('explore.var.kept') : '');
    });
    view.keep.disabled = playingNow === null || panel.writing;
    view.keep.setAttribute('aria-pressed', String(round !== null && playingNow !== null && round.kept[playingNow] === true));
    view.next.disabled = round === null || keptSounds(round).length === 0 || !canWrite();
    view.back.disabled = round === null || !canWrite();
    setText(view.share.value, t('explore.percent', { n: view.share.input.value }));
    setText(view.strength.value, t('explore.percent', { n: view.strength.input.value }));
    const ends = panel.ends ?? compareEnds();
    // Until the first morph the slider stands where the pedal is: on B while the edit plays, else on A.
    if (panel.ends === null) {
      const now = playing();
      view.morph.input.value = ends !== null && now !== null && sameSound(now, ends.b) ? '100' : '0';
    }
    view.morph.input.disabled = ends === null || (!canWrite() && !morph.dragging);
    view.morph.root.title = t(ends === null ? 'explore.morph.off' : 'explore.morph.title');
    setText(view.morph.value, t('explore.percent', { n: view.morph.input.value }));
    locks.refresh(panel.locked);
  }

  // One whole-sound write at a time; the panel's buttons wait for it.
  async function write(image: Image, what: string): Promise<boolean> {
    panel.writing = true;
    render();
    const mine = panel;
    try {
      return await writeSound({
        image,
        taken: null,
        what,
        after: { libFile: ui.loadedLibraryFile, name: null },
        dropStaging: false,
        record: 'explore',
      });
    } finally {
      mine.writing = false;
      if (scope.live) render();
    }
  }

  function vary(): void {
    const base = playing();
    if (base === null || !canWrite()) return;
    const settings = settingsFromSliders(Number(view.share.input.value), Number(view.strength.input.value));
    const seed = freshSeed();
    panel.trail = startTrail(base, seed, settings, panel.locked);
    log(`explore: ${shownText(roundText(currentRound(panel.trail)))}`);
    render();
  }

  async function hear(index: number): Promise<void> {
    const trail = panel.trail;
    const sound = trail === null ? undefined : currentRound(trail).sounds[index];
    if (sound === undefined || !canWrite()) return;
    await write(sound, `explore variation ${index + 1}`);
  }

  function keep(): void {
    const index = heard();
    if (panel.trail === null || index === null) return;
    panel.trail = toggleKept(panel.trail, index);
    render();
  }

  function next(): void {
    const base = playing();
    if (panel.trail === null || base === null || !canWrite()) return;
    const bred = nextRound(panel.trail, base, freshSeed(), panel.locked);
    if (bred === null) return;
    panel.trail = bred;
    log(`explore: ${shownText(roundText(currentRound(bred)))}`);
    render();
  }

  async function back(): Promise<void> {
    const trail = panel.trail;
    if (trail === null || !canWrite()) return;
    const base = currentRound(trail).base;
    const mine = panel;
    const now = playing();
    // Already there: only the trail steps back.
    const there = now !== null && sameSound(now, base);
    if ((there || (await write(base, 'explore back'))) && scope.live && mine === panel && panel.trail === trail) {
      panel.trail = stepBack(trail);
      render();
    }
  }

  function morphEnds(): MorphEnds | null {
    panel.ends ??= compareEnds();
    return panel.ends;
  }

  scope.listen(view.vary, 'click', vary);
  view.variations.forEach((b, i) => {
    scope.listen(b, 'click', () => void hear(i));
  });
  scope.listen(view.keep, 'click', keep);
  scope.listen(view.next, 'click', next);
  scope.listen(view.back, 'click', () => void back());
  scope.listen(view.close, 'click', close);
  scope.listen(view.share.input, 'input', render);
  scope.listen(view.strength.input, 'input', render);
  scope.listen(view.morph.input, 'input', () => {
    render();
    const ends = morphEnds();
    if (ends !== null) morph.move(ends, Number(view.morph.input.value));
  });
  scope.listen(view.morph.input, 'change', () => {
    const ends = morphEnds();
    if (ends === null) return;
    panel.writing = true;
    render();
    const mine = panel;
    void morph.end(ends, Number(view.morph.input.value)).finally(() => {
      mine.writing = false;
      if (scope.live) render();
    });
  });
  scope.listen(document, 'keydown', (e) => {
    if (ui.page !== 'edit' || e.ctrlKey || e.metaKey || e.altKey || e.repeat || keyIsTaken(e)) return;
    const n = Number(e.key);
    if (Number.isInteger(n) && n >= 1 && n <= VARIATION_COUNT) {
      e.preventDefault();
      void hear(n - 1);
    }
  });

  // A save (or a new sync, or the pedal going away) moves the baseline: the explorer starts over.
  let baseline = ui.baseline;
  scope.add(
    onUiChange((s: UiState) => {
      if (s.baseline !== baseline) {
        baseline = s.baseline;
        panel = freshPanel();
      }
      render();
    }),
  );
  render();
}
