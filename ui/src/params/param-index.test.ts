import { describe, expect, it } from 'vitest';

import { GLOBAL_THRESHOLD } from './param-def';
import { SOUND_PARAMS, paramLabel } from './param-index';
import { ALL_SETTINGS_FIELDS } from './settings-fields';

describe('parameter index', () => {
  it('gives every control its own id, sound parameters inside the image', () => {
    const sound = SOUND_PARAMS.map((p) => p.id);
    const settings = ALL_SETTINGS_FIELDS.map((f) => f.id);
    expect(new Set([...sound, ...settings]).size).toBe(sound.length + settings.length);
    expect(sound.filter((id) => id >= GLOBAL_THRESHOLD)).toEqual([]);
    expect(ALL_SETTINGS_FIELDS.filter((f) => (f.id >= GLOBAL_THRESHOLD) !== (f.global === true))).toEqual([]);
  });

  it.each([
    { id: 39, label: 'RATE' },
    { id: 78, label: 'ADSR → FILTER FREQ' },
    { id: 137, label: 'IN CH' },
    { id: 221, label: 'COLOR' },
    { id: 8, label: '#8' },
  ])('calls parameter $id "$label"', ({ id, label }) => {
    expect(paramLabel(id)).toBe(label);
  });
});
