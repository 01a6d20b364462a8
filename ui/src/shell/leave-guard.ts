// Leaving the sound being edited (storage mode, Load of a library entry, a recall from the footswitch buttons, a
// restore) while it is unsaved asks first: "Save first" saves it as Overwrite would and then goes on, "Discard"
// goes on, Cancel and Escape stay. The library page tells how to save (it owns the picker for a sound with no
// slot or file to go to).

import { decodeName, isUnsaved, listName, workingImage } from '../preset';
import { ui } from '../state';
import { t } from '../strings';
import { openConfirm } from './confirm';

type Go = () => unknown;
// Resolves true when the sound was saved.
type SaveFirst = () => Promise<boolean>;

let saveFirst: SaveFirst = () => Promise.resolve(false);

export function setSaveFirst(save: SaveFirst): void {
  saveFirst = save;
}

export function soundUnsaved(): boolean {
  return ui.editBuffer !== null && isUnsaved(ui.editBuffer, ui.nameOverride, ui.baseline);
}

export async function leaveSound(go: Go): Promise<void> {
  if (ui.editBuffer === null || !soundUnsaved()) {
    await go();
    return;
  }
  const name = listName(decodeName(workingImage(ui.editBuffer, ui.nameOverride)));
  openConfirm(
    t('dlg.leave_unsaved', { name }),
    t('dlg.save_first'),
    async () => {
      if (await saveFirst()) await go();
    },
    {
      label: t('dlg.discard'),
      action: async () => {
        await go();
      },
    },
  );
}
