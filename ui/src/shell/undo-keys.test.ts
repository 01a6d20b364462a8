import { describe, expect, it } from 'vitest';

import { undoKeyKind, undoRoute } from './undo-keys';

const key = (k: string, mods: string): Parameters<typeof undoKeyKind>[0] => ({
  key: k,
  ctrlKey: mods.includes('ctrl'),
  metaKey: mods.includes('cmd'),
  shiftKey: mods.includes('shift'),
  altKey: mods.includes('alt'),
});

describe('undoKeyKind', () => {
  it.each([
    { k: 'z', mods: 'ctrl', kind: 'undo' },
    { k: 'z', mods: 'cmd', kind: 'undo' },
    { k: 'Z', mods: 'ctrl+shift', kind: 'redo' },
    { k: 'Z', mods: 'cmd+shift', kind: 'redo' },
    { k: 'y', mods: 'ctrl', kind: 'redo' },
    { k: 'y', mods: 'cmd', kind: null },
    { k: 'y', mods: 'ctrl+cmd', kind: null },
    { k: 'z', mods: 'ctrl+alt', kind: null },
    { k: 'z', mods: '', kind: null },
    { k: 'x', mods: 'ctrl', kind: null },
  ])('$mods+$k asks for $kind', ({ k, mods, kind }) => {
    expect(undoKeyKind(key(k, mods))).toBe(kind);
  });
});

describe('undoRoute', () => {
  it.each([
    { edit: true, dialog: false, own: false, from: 'key', route: 'queue' },
    { edit: true, dialog: false, own: true, from: 'key', route: 'field' },
    { edit: true, dialog: false, own: true, from: 'menu', route: 'queue' },
    { edit: false, dialog: false, own: false, from: 'key', route: 'ignore' },
    { edit: false, dialog: false, own: false, from: 'menu', route: 'ignore' },
    { edit: true, dialog: true, own: false, from: 'key', route: 'ignore' },
    { edit: true, dialog: true, own: false, from: 'menu', route: 'ignore' },
  ] as const)('EDIT $edit, dialog $dialog, own field $own, by $from: $route', ({ edit, dialog, own, from, route }) => {
    expect(undoRoute({ editPageShown: edit, dialogOpen: dialog, focusHasOwnUndo: own }, from)).toBe(route);
  });
});
