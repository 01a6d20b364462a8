import { describe, expect, it } from 'vitest';

import { renameCall } from './rename';
import { testImage } from '../../common/test-image';
import { encodeName } from '../../preset';

describe('rename', () => {
  // "ab" with a byte the box cannot show and a trailing space before the zero fill.
  const odd = testImage('ab', 0x1234, { 182: 0xb7, 183: 0x20 });

  it.each([
    { name: 'a typed name', image: testImage('OLD'), box: ' NEW LEAD ', want: 'NEW LEAD', keeps: false },
    { name: 'an empty box', image: testImage('OLD'), box: '  ', want: 'PRESET', keeps: false },
    { name: 'an unnamed preset and an empty box', image: testImage(''), box: '', want: 'PRESET', keeps: false },
    { name: 'an unedited odd name', image: odd, box: 'ab·', want: 'ab·', keeps: true },
  ])('$name', ({ image, box, want, keeps }) => {
    const call = renameCall(image, box);
    expect(call.name).toBe(want);
    expect(call.vps).toEqual(keeps ? image : encodeName(image, want));
  });
});
