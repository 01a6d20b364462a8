// The two quick fields beside the scope: SCOPE MODE and the COLOR strip. They show the value waiting to be sent,
// else the edit buffer's, and send changes as a whole image a moment later.

import type { Scope } from '../common/scope';
import { QUICK_FIELDS } from '../params/settings-fields';
import { log } from '../shell';
import { ui } from '../state';
import { buildColorStrip } from './color-strip-view';
import { type FieldSource, type FieldView, buildFieldView, registerFieldView } from './field-views';
import { colorValues } from './quick-send';
import { quickChange, quickPending } from './quick-sender';

const source: FieldSource = {
  value: (id) => quickPending().get(id) ?? ui.editBuffer?.[id] ?? null,
  staged: () => false,
  change: (id, value) => {
    if (!refused()) quickChange([{ id, value }]);
  },
};

function refused(): boolean {
  if (ui.editBuffer === null) return true;
  if (!ui.sampleEditing) return false;
  log('quick field change ignored: the pedal is sample editing');
  return true;
}

export function buildQuickFields(host: HTMLElement, scope: Scope): FieldView[] {
  return QUICK_FIELDS.map((field) => {
    if (field.kind !== 'color') {
      const view = buildFieldView(field, source, scope);
      host.append(view.root);
      return view;
    }
    const view = buildColorStrip(
      field,
      source,
      (rgb565) => {
        if (!refused()) quickChange(colorValues(rgb565));
      },
      scope,
    );
    registerFieldView(view);
    host.append(view.root);
    return view;
  });
}
