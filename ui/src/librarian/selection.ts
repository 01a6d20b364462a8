// Multi-select over one list of rows, as file managers do it: a click picks one row, Shift-click extends from the
// anchor, Ctrl/Cmd-click toggles, Ctrl/Cmd-A takes every shown row. Rows are named by a key (a slot number, a
// file name); `shown` is the list as it is displayed, in display order, after the search filter.
//
// A row the filter hides leaves the selection: a bulk move or a delete must never act on rows the player
// cannot see. Clearing the filter does not bring them back.

export interface Selection<K> {
  readonly keys: ReadonlySet<K>;
  // Where the next Shift-click range starts; null when nothing was clicked yet or its row went away.
  readonly anchor: K | null;
}

export interface Modifiers {
  readonly shift: boolean;
  // Ctrl on Linux and Windows, Cmd on macOS.
  readonly toggle: boolean;
}

export const emptySelection = <K>(): Selection<K> => ({ keys: new Set<K>(), anchor: null });

function range<K>(shown: readonly K[], from: K | null, to: K): K[] {
  const end = shown.indexOf(to);
  const start = from === null ? -1 : shown.indexOf(from);
  if (start < 0) return [to];
  const [lo, hi] = start <= end ? [start, end] : [end, start];
  return shown.slice(lo, hi + 1);
}

// A click on the row `key` with the given modifiers. Shift with Ctrl/Cmd adds the range to what is selected.
export function clickRow<K>(sel: Selection<K>, shown: readonly K[], key: K, mods: Modifiers): Selection<K> {
  if (!shown.includes(key)) return sel;
  if (mods.shift) {
    const span = range(shown, sel.anchor, key);
    const keys = mods.toggle ? new Set([...sel.keys, ...span]) : new Set(span);
    // The anchor stays, so a second Shift-click re-draws the range from the same row.
    return { keys, anchor: sel.anchor !== null && shown.includes(sel.anchor) ? sel.anchor : key };
  }
  if (mods.toggle) {
    const keys = new Set(sel.keys);
    if (!keys.delete(key)) keys.add(key);
    return { keys, anchor: key };
  }
  return { keys: new Set([key]), anchor: key };
}

// Ctrl/Cmd-A in a focused list: every shown row; hidden rows stay out.
export function selectAll<K>(sel: Selection<K>, shown: readonly K[]): Selection<K> {
  return { keys: new Set(shown), anchor: sel.anchor !== null && shown.includes(sel.anchor) ? sel.anchor : (shown[0] ?? null) };
}

// After the filter changed or the list was read again: what is no longer shown drops out.
export function keepShown<K>(sel: Selection<K>, shown: readonly K[]): Selection<K> {
  const visible = new Set(shown);
  const keys = new Set([...sel.keys].filter((k) => visible.has(k)));
  const anchor = sel.anchor !== null && visible.has(sel.anchor) ? sel.anchor : null;
  return keys.size === sel.keys.size && anchor === sel.anchor ? sel : { keys, anchor };
}

// The selected keys in display order, as a bulk action takes them.
export function selectedInOrder<K>(sel: Selection<K>, shown: readonly K[]): K[] {
  return shown.filter((k) => sel.keys.has(k));
}
