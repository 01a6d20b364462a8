// The frame's operations for the pages: they call these, and add their steps to `hooks`.
import './shell.css';
export { holdBackground } from './background';
export { type BusyHold, hideBusy, isBusyVisible, showBusy, updateBusyProgress } from './busy';
export { closeConfirm, isConfirmOpen, openConfirm } from './confirm';
export { connectFlow, ejectAndConnect, readStoredImage, resetAll, resync } from './connection';
export type { ConnKey, ConnText } from './conn-text';
export { editorView } from './editor-view';
export { log } from './event-log';
export { leaveSound, setSaveFirst, soundUnsaved } from './leave-guard';
export { refreshHeader } from './header';
export { flashHeader } from './header-flash';
export { Check, Hook, hooks } from './hooks';
export { filterNameInput } from '../common/name-filter';
export { switchPage } from './pages';
export { firmwareVersion, type DeviceInfo, type ParamValue, type PresetChange } from './records';
export { lastFirmware, readSetting, writeSetting } from './settings';
export { afterFirmwareEject, duringFirmwareEject } from './storage-state';
export { decodeStatus, NO_STATUS, type StatusBits } from '../common/status-bits';
export { reportFailure, showAction, showStatus } from './status-line';
export {
  ensureKnown,
  needsReadBack,
  readBackBankTable,
  readBackEditBuffer,
  readBackParams,
  readBackSlot,
  readBackStatus,
} from './read-back';
export { setConnText } from './conn-text';
export { pauseStreams } from './streams';

// The start-up's steps, in main.ts.
export { chooseDevice, disconnectFlow, enterStorageMode } from './connection';
export { wireConfirm } from './confirm';
export { wireEditorNotes } from './editor-notes';
export { wireEventLog } from './event-log';
export { frame } from './frame';
export { wireHeader } from './header';
export { reportHookFailuresTo } from './hooks';
export { wireKeyboard } from './keyboard';
export { startLaterWiring, wireLater } from './later-wiring';
export { startMountPoll } from './mount-poll';
export { wireTabs } from './pages';
export { parseProgress } from './records';
export { wireStreamControls } from './streams';
