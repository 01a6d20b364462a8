import { describe, expect, it } from 'vitest';

import type { AvailableUpdate } from '../ipc-update';
import {
  checked,
  NO_UPDATE,
  progressed,
  restartEnded,
  startUpdate,
  updateBadge,
  updateDialog,
  updateFailed,
  type UpdateFlow,
} from './update-flow';

const update: AvailableUpdate = { version: '1.3.0', currentVersion: '1.2.0', notes: '\n  Fixes <b>x</b>.\n', pubDate: '' };

describe('update flow', () => {
  it('shows nothing without an update', () => {
    const c = checked(NO_UPDATE, null);
    expect([c.flow, c.openDialog, updateBadge(c.flow)]).toEqual([NO_UPDATE, false, null]);
    expect(startUpdate(c.flow).busy).toBeNull();
  });

  it('opens the dialog once and keeps the badge after Later, from which the update starts', () => {
    const first = checked(NO_UPDATE, update);
    expect([first.openDialog, first.log]).toEqual([true, 'app update available: v1.3.0 (running v1.2.0)']);
    expect(checked(first.flow, update).openDialog).toBe(false);
    // Later changes nothing: the badge still offers the update.
    expect(updateBadge(first.flow)).toEqual({ text: 'UPDATE v1.3.0', title: { key: 'upd.title', args: { v: '1.3.0' } } });
    const started = startUpdate(first.flow);
    expect([started.flow.installing, started.busy]).toEqual([true, { key: 'busy.update', args: { v: '1.3.0' } }]);
    expect(startUpdate(started.flow).busy).toBeNull();
  });

  it('keeps the release notes trimmed, as plain text, and hides empty ones', () => {
    expect(updateDialog(update)).toEqual({
      message: { key: 'upd.msg', args: { v: '1.3.0', cur: '1.2.0' } },
      notes: 'Fixes <b>x</b>.',
    });
    expect(updateDialog({ ...update, notes: ' \n ' }).notes).toBeNull();
  });

  it('adds up the chunks against the total of the start notice', () => {
    let flow: UpdateFlow = startUpdate(checked(NO_UPDATE, update).flow).flow;
    const seen = [];
    for (const p of [{ kind: 'start', total: 3000 }, { kind: 'chunk', length: 1000 }, { kind: 'chunk', length: 2000 }] as const) {
      const step = progressed(flow, p);
      flow = step.flow;
      seen.push([step.progress.done, step.progress.total]);
    }
    expect(seen).toEqual([[0, 3000], [1000, 3000], [3000, 3000]]);
    expect(progressed(flow, { kind: 'start', total: null }).progress).toEqual({ phase: 'update', done: 0, total: 0 });
  });

  it('allows another try after a failure', () => {
    const running = startUpdate(checked(NO_UPDATE, update).flow).flow;
    const failed = updateFailed(running, 'signature mismatch');
    expect(failed.log).toBe('app update failed: signature mismatch');
    expect(startUpdate(failed.flow).busy).not.toBeNull();
  });

  it('takes the bridge closing after the install for the restart, and anything else for its failure', () => {
    expect([restartEnded('connection to the core closed'), restartEnded('restart failed: Permission denied (os error 13)')]).toEqual([
      { restarted: { key: 'busy.update_restarted' } },
      { failed: 'app restart failed: restart failed: Permission denied (os error 13)' },
    ]);
  });
});
