// The connection area: the HID device list, Connect and Disconnect, and the connection text.

import { invoke, listen } from '../ipc';
import { byId, errorText } from './dom';
import { choosePedalPath, deviceLabel, parseHidDevices } from './hid-devices';

export function wireConnection(): void {
  const select = byId('hid-device', HTMLSelectElement);
  const refresh = byId('hid-refresh', HTMLButtonElement);
  const connect = byId('hid-connect', HTMLButtonElement);
  const disconnect = byId('hid-disconnect', HTMLButtonElement);
  const state = byId('conn-state', HTMLSpanElement);

  let connecting = false;
  const show = (text: string, connected: boolean): void => {
    state.textContent = text;
    state.classList.toggle('connected', connected);
    connect.hidden = connected;
    disconnect.hidden = !connected;
  };

  const listDevices = async (): Promise<void> => {
    try {
      const parsed = parseHidDevices(await invoke('list_hid_devices'));
      if (!parsed.ok) throw new Error(parsed.reason);
      const chosen = choosePedalPath(parsed.value);
      // With no pedal in the list, connect gets no path and the core looks for the pedal by its ids.
      const auto = new Option('Pedal (by its USB ids)', '');
      select.replaceChildren(
        auto,
        ...parsed.value.map((d) => new Option(deviceLabel(d), d.path, false, d.path === chosen)),
      );
      auto.selected = chosen === null;
    } catch (e) {
      state.textContent = `device list failed: ${errorText(e)}`;
    }
  };

  refresh.addEventListener('click', () => void listDevices());

  connect.addEventListener('click', () => {
    if (connecting) return;
    connecting = true;
    void (async () => {
      try {
        // A link left dead by an unplugged pedal must be cleared before a new connect.
        await invoke('disconnect').catch(() => undefined);
        await invoke('connect', { path: select.value === '' ? null : select.value });
        show('connected', true);
      } catch (e) {
        show(`connect failed: ${errorText(e)}`, false);
      } finally {
        connecting = false;
      }
    })();
  });

  disconnect.addEventListener('click', () => {
    void invoke('disconnect')
      .then(() => { show('disconnected', false); })
      .catch((e: unknown) => { state.textContent = `disconnect failed: ${errorText(e)}`; });
  });

  listen('hid://disconnected', () => { show('device closed', false); });

  void listDevices();
}
