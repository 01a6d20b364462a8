// Why Connect finds no pedal, as a player reads it: the facts of the core's connection_diagnosis, checked where
// they enter, turned into what was found and the one step that fixes it.

import {
  type Check,
  isFlag,
  isText,
  isTextOrNull,
  isU16,
  listOf,
  type Parsed,
  recordOf,
  type RecordOf,
} from '../common/record';
import { keyed, type UiText } from '../common/text';
import type { StringKey } from '../strings';
import { PEDAL_ALT_PRODUCT_ID, PEDAL_PRODUCT_ID, PEDAL_VENDOR_ID } from './hid-devices';

const LISTED_DEVICE = { product_id: isU16, path: isText };
const PEDAL_DRIVE = { name: isText, mounted: isFlag, mount: isTextOrNull };
const HIDRAW_NODE = { node: isText, product_id: isU16, read_write: isFlag, error: isTextOrNull };
const isFlagOrNull: Check<boolean | null> = (v): v is boolean | null => v === null || typeof v === 'boolean';
const TOP = { udev_rule_installed: isFlagOrNull, runs_as_root: isFlag };

export type ListedDevice = RecordOf<typeof LISTED_DEVICE>;
export type PedalDrive = RecordOf<typeof PEDAL_DRIVE>;
export type HidrawNode = RecordOf<typeof HIDRAW_NODE>;

export interface ConnectionFacts {
  readonly hid_devices: readonly ListedDevice[]; // the HID devices with the pedal's vendor id
  readonly drive: PedalDrive | null;
  readonly hidraw_nodes: readonly HidrawNode[]; // empty where there are none (macOS)
  readonly udev_rule_installed: boolean | null; // null where there is no udev (macOS)
  readonly runs_as_root: boolean;
}

export function parseConnectionFacts(value: unknown): Parsed<ConnectionFacts> {
  const top = recordOf(value, 'connection diagnosis', TOP);
  if (!top.ok) return top;
  const fields = value as Record<string, unknown>;
  const devices = listOf(fields.hid_devices, 'listed device', (v, what) => recordOf(v, what, LISTED_DEVICE));
  if (!devices.ok) return devices;
  const drive: Parsed<PedalDrive | null> =
    fields.drive === null ? { ok: true, value: null } : recordOf(fields.drive, 'pedal drive', PEDAL_DRIVE);
  if (!drive.ok) return drive;
  const nodes = listOf(fields.hidraw_nodes, 'hidraw node', (v, what) => recordOf(v, what, HIDRAW_NODE));
  if (!nodes.ok) return nodes;
  const { udev_rule_installed, runs_as_root } = top.value;
  const [hid_devices, hidraw_nodes] = [devices.value, nodes.value];
  return { ok: true, value: { hid_devices, drive: drive.value, hidraw_nodes, udev_rule_installed, runs_as_root } };
}

export interface ConnectionDiagnosis {
  readonly found: readonly UiText[]; // one line per fact that tells the case apart, in reading order
  readonly step: UiText; // the one step that fixes it
}

const isPedal = (d: ListedDevice): boolean =>
  d.product_id === PEDAL_PRODUCT_ID || d.product_id === PEDAL_ALT_PRODUCT_ID;
const hex4 = (n: number): string => n.toString(16).padStart(4, '0');
// As lsusb writes them, so the line reads like what `lsusb -d 0483:` shows.
const usbIds = (d: ListedDevice): string => `${hex4(PEDAL_VENDOR_ID)}:${hex4(d.product_id)}`;

function stepKey(facts: ConnectionFacts, pedalListed: boolean, nodeRefused: boolean): StringKey {
  if (facts.drive) return 'conndiag.step.storage';
  if (!pedalListed) return 'conndiag.step.cable';
  if (!nodeRefused) return 'conndiag.step.retry';
  // With the rule in place, the node was made before it, or this user is not the one at the seat.
  return facts.udev_rule_installed === false ? 'conndiag.step.install_rule' : 'conndiag.step.replug';
}

export function diagnoseConnection(facts: ConnectionFacts): ConnectionDiagnosis {
  const found: UiText[] = [];
  const pedal = facts.hid_devices.find(isPedal);
  const refused = facts.hidraw_nodes.filter((n) => !n.read_write);
  if (facts.drive) {
    const { name, mount } = facts.drive;
    found.push(
      mount === null
        ? keyed('conndiag.found.drive', { name })
        : keyed('conndiag.found.drive_mounted', { name, mount }),
    );
  } else if (pedal) {
    found.push(keyed('conndiag.found.pedal', { path: pedal.path }));
  } else {
    found.push(keyed('conndiag.found.no_pedal'));
    const others = facts.hid_devices.map(usbIds);
    if (others.length > 0) found.push(keyed('conndiag.found.others', { ids: others.join(', ') }));
  }
  for (const { node, read_write, error } of facts.hidraw_nodes) {
    found.push(
      read_write
        ? keyed('conndiag.found.node_ok', { node })
        : keyed('conndiag.found.node_refused', { node, error: error ?? '' }),
    );
  }
  // Storage mode has nothing to do with the rule; an installed rule only explains a refusal.
  if (!facts.drive && facts.udev_rule_installed === false) found.push(keyed('conndiag.found.rule_missing'));
  if (!facts.drive && facts.udev_rule_installed === true && refused.length > 0) {
    found.push(keyed('conndiag.found.rule_installed'));
  }
  if (facts.runs_as_root) found.push(keyed('conndiag.found.root'));

  return { found, step: keyed(stepKey(facts, pedal !== undefined, refused.length > 0)) };
}
