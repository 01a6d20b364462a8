// The EDIT hero's diagnosis when Connect found no pedal or could not open it: the core's facts turned into what
// was found and the one step that fixes it. Texts of the core (paths, error texts) go in as text only.

import { errorText } from '../error-text';
import { byId } from '../dom';
import { required } from '../common/record';
import { shownText } from '../common/text';
import { invoke } from '../ipc';
import { diagnoseConnection, parseConnectionFacts } from './diagnosis';
import { log } from './event-log';

const el = {
  box: () => byId('editor-diagnosis', HTMLDivElement),
  found: () => byId('editor-diagnosis-found', HTMLUListElement),
  step: () => byId('editor-diagnosis-step', HTMLParagraphElement),
};

// Commands in a step are written between backquotes: they show as code.
function fillWithCode(target: HTMLElement, text: string): void {
  target.replaceChildren(
    ...text.split('`').map((part, i) => {
      if (i % 2 === 0) return document.createTextNode(part);
      const code = document.createElement('code');
      code.textContent = part;
      return code;
    }),
  );
}

export function hideDiagnosis(): void {
  el.box().hidden = true;
}

// `live`: false once another connect began, whose outcome the diagnosis would then not be about.
export async function showDiagnosis(live: () => boolean): Promise<void> {
  try {
    const diagnosis = diagnoseConnection(required(parseConnectionFacts(await invoke('connection_diagnosis'))));
    if (!live()) return;
    el.found().replaceChildren(
      ...diagnosis.found.map((line) => {
        const item = document.createElement('li');
        item.textContent = shownText(line);
        return item;
      }),
    );
    fillWithCode(el.step(), shownText(diagnosis.step));
    el.box().hidden = false;
  } catch (e) {
    log(`connection_diagnosis failed: ${errorText(e)}`);
  }
}
