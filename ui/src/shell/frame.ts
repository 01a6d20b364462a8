// The frame's own scope: the header, the tabs, the dialogs, the keys and the flows of the frame live as long as
// the page, and what they set up is kept here.

import { Scope } from '../common/scope';

export const frame = new Scope();
