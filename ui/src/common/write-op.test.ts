import { describe, expect, it } from 'vitest';
import { OP_MAX, parseWriteOp, randomPart, writeOp } from './write-op';

describe('write op', () => {
  it.each([
    ['overwrite', null, 'overwrite:0a1b2c3d'],
    ['slot_from', 'BIG_SAW.vps', 'slot_from:0a1b2c3d:BIG_SAW.vps'],
    ['restore_all', '20270103_201500', 'restore_all:0a1b2c3d:20270103_201500'],
    ['slot_from', 'a:b:c.vps', 'slot_from:0a1b2c3d:a:b:c.vps'],
  ] as const)('%s %s is written as %s and read back', (kind, detail, op) => {
    expect(writeOp(kind, detail, '0a1b2c3d')).toBe(op);
    expect(parseWriteOp(op)).toEqual({ kind, detail });
  });

  it('keeps to the length the core takes', () => {
    const op = writeOp('slot_from', 'X'.repeat(300));
    expect(op.length).toBe(OP_MAX);
    expect(parseWriteOp(op)?.kind).toBe('slot_from');
  });

  it.each([
    'preset_write:1767225600000:0a1b2c3d',
    'overwrite',
    'overwrite:0A1B2C3D',
    'sideways:0a1b2c3d',
    '',
  ])('%j is not one of the page', (op) => {
    expect(parseWriteOp(op)).toBeNull();
  });

  it('draws a fresh random part each time', () => {
    expect(randomPart()).toMatch(/^[0-9a-f]{8}$/);
    expect(randomPart()).not.toBe(randomPart());
  });
});
