// The frame's operations for the pages: they call these, and add their steps to `hooks`.
export { holdBackground } from './background';
export { hideBusy, isBusyVisible, showBusy, updateBusyProgress } from './busy';
export { closeConfirm, isConfirmOpen, openConfirm } from './confirm';
export { connectFlow, ejectAndConnect, resetAll, resync } from './connection';
export type { ConnKey, ConnText } from './conn-text';
export { log } from './event-log';
export { refreshHeader } from './header';
export { flashHeader } from './header-flash';
export { Check, Hook, hooks } from './hooks';
export { switchPage } from './pages';
export { firmwareVersion, type DeviceInfo, type ParamValue, type PresetChange } from './records';
export { lastFirmware, readSetting, writeSetting } from './settings';
export { afterFirmwareEject, duringFirmwareEject } from './storage-state';
export { reportFailure, showStatus } from './status-line';
export { setConnText } from './conn-set';
export { pauseStreams } from './streams';
