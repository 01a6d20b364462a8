import { describe, expect, it } from 'vitest';

import { keyed, shownText } from '../common/text';
import { diagnoseConnection, parseConnectionFacts } from './diagnosis';

// The core's record, as connection_diagnosis answers it.
const facts = (over: Record<string, unknown>): unknown => ({
  hid_devices: [],
  drive: null,
  hidraw_nodes: [],
  udev_rule_installed: true,
  runs_as_root: false,
  ...over,
});
const pedal = { product_id: 0x572b, path: '/dev/hidraw3' };
const stLink = { product_id: 0x3748, path: '/dev/hidraw0' };
const node = (read_write: boolean) => ({
  node: '/dev/hidraw3',
  product_id: 0x572b,
  read_write,
  error: read_write ? null : 'Permission denied (os error 13)',
});

describe('the diagnosis of a pedal that is not found', () => {
  it.each([
    {
      name: 'no pedal, another device of its vendor listed',
      record: facts({ hid_devices: [stLink] }),
      found: [keyed('conndiag.found.no_pedal'), keyed('conndiag.found.others', { ids: '0483:3748' })],
      step: 'conndiag.step.cable',
    },
    {
      name: 'nothing listed at all, rule missing',
      record: facts({ udev_rule_installed: false }),
      found: [keyed('conndiag.found.no_pedal'), keyed('conndiag.found.rule_missing')],
      step: 'conndiag.step.cable',
    },
    {
      name: 'pedal listed, node refused, rule missing',
      record: facts({ hid_devices: [stLink, pedal], hidraw_nodes: [node(false)], udev_rule_installed: false }),
      found: [
        keyed('conndiag.found.pedal', { path: '/dev/hidraw3' }),
        keyed('conndiag.found.node_refused', { node: '/dev/hidraw3', error: 'Permission denied (os error 13)' }),
        keyed('conndiag.found.rule_missing'),
      ],
      step: 'conndiag.step.install_rule',
    },
    {
      name: 'pedal listed, node refused, rule installed: plugged in before the rule',
      record: facts({ hid_devices: [pedal], hidraw_nodes: [node(false)] }),
      found: [
        keyed('conndiag.found.pedal', { path: '/dev/hidraw3' }),
        keyed('conndiag.found.node_refused', { node: '/dev/hidraw3', error: 'Permission denied (os error 13)' }),
        keyed('conndiag.found.rule_installed'),
      ],
      step: 'conndiag.step.replug',
    },
    {
      name: 'storage mode, drive mounted: the rule does not matter',
      record: facts({ drive: { name: 'sdb', mounted: true, mount: '/media/me/VORLANE' }, udev_rule_installed: false }),
      found: [keyed('conndiag.found.drive_mounted', { name: 'sdb', mount: '/media/me/VORLANE' })],
      step: 'conndiag.step.storage',
    },
    {
      name: 'storage mode, drive not mounted yet',
      record: facts({ drive: { name: 'sdb', mounted: false, mount: null } }),
      found: [keyed('conndiag.found.drive', { name: 'sdb' })],
      step: 'conndiag.step.storage',
    },
    {
      name: 'all fine, as root',
      record: facts({ hid_devices: [pedal], hidraw_nodes: [node(true)], runs_as_root: true }),
      found: [
        keyed('conndiag.found.pedal', { path: '/dev/hidraw3' }),
        keyed('conndiag.found.node_ok', { node: '/dev/hidraw3' }),
        keyed('conndiag.found.root'),
      ],
      step: 'conndiag.step.retry',
    },
    {
      name: 'the alternative product, on a system without hidraw and udev',
      record: facts({ hid_devices: [{ product_id: 0x5750, path: 'IOService:/VORLANE' }], udev_rule_installed: null }),
      found: [keyed('conndiag.found.pedal', { path: 'IOService:/VORLANE' })],
      step: 'conndiag.step.retry',
    },
  ] as const)('$name', ({ record, found, step }) => {
    const parsed = parseConnectionFacts(record);
    if (!parsed.ok) throw new Error(parsed.reason);
    expect(diagnoseConnection(parsed.value)).toEqual({ found, step: keyed(step) });
  });

  it('reads as the table says, with the core error text in it', () => {
    const parsed = parseConnectionFacts(facts({ hid_devices: [pedal], hidraw_nodes: [node(false)] }));
    if (!parsed.ok) throw new Error(parsed.reason);
    expect(diagnoseConnection(parsed.value).found.map(shownText)).toEqual([
      'The computer lists the pedal (/dev/hidraw3).',
      'This user may not open /dev/hidraw3: Permission denied (os error 13).',
      'The udev rule is installed.',
    ]);
  });

  it.each([
    { name: 'not a record', record: null, reason: 'connection diagnosis is not a record' },
    {
      name: 'root missing',
      record: { ...(facts({}) as object), runs_as_root: undefined },
      reason: 'connection diagnosis has no valid runs_as_root',
    },
    {
      name: 'rule as text',
      record: facts({ udev_rule_installed: 'yes' }),
      reason: 'connection diagnosis has no valid udev_rule_installed',
    },
    { name: 'devices not a list', record: facts({ hid_devices: {} }), reason: 'listed device list is not an array' },
    {
      name: 'device without a path',
      record: facts({ hid_devices: [{ product_id: 1 }] }),
      reason: 'listed device 0 has no valid path',
    },
    {
      name: 'drive without its flag',
      record: facts({ drive: { name: 'sdb', mount: null } }),
      reason: 'pedal drive has no valid mounted',
    },
    {
      name: 'node product out of range',
      record: facts({ hidraw_nodes: [{ ...node(true), product_id: 70000 }] }),
      reason: 'hidraw node 0 has no valid product_id',
    },
  ])('refuses a record with $name', ({ record, reason }) => {
    expect(parseConnectionFacts(record)).toEqual({ ok: false, reason });
  });
});
