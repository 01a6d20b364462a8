import { describe, expect, it } from 'vitest';

import { driveName } from './drive-name';

describe('drive name', () => {
  it.each([
    ['/media/player/VORLANE', 'VORLANE'],
    ['/Volumes/VORLANE/', 'VORLANE'],
    ['/run/media/p/NO NAME', 'NO NAME'],
    ['D:\\VORLANE', 'VORLANE'],
    ['E:\\', 'E:\\'],
    ['/', '/'],
    ['', ''],
  ])('%j is %j', (mount, name) => {
    expect(driveName(mount)).toBe(name);
  });
});
