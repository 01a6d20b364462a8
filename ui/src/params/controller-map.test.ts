import { describe, expect, it } from 'vitest';

import {
  CONTROLLERS, ccName, ccToCode, ccToParamId, codeText, codeToCc, codeToParamId, paramIdToCc, paramIdToCode,
} from './controller-map';
import { soundParam } from './param-index';

describe('assignment codes', () => {
  it.each([
    { code: 0, cc: null, text: '—' },
    { code: 1, cc: 15, text: 'CC15 SENS' },
    { code: 17, cc: 31, text: 'CC31 FLT RES' },
    { code: 18, cc: 33, text: 'CC33 FLT ADSR' },
    { code: 55, cc: 70, text: 'CC70 MOD A PITCH ADSR' },
    { code: 82, cc: 97, text: 'CC97 MOD FLT ENV' },
    { code: 86, cc: 101, text: 'CC101 TRK GLIDE' },
    { code: 87, cc: null, text: '87?' },
    { code: 255, cc: null, text: '255?' },
  ])('code $code is $text', ({ code, cc, text }) => {
    expect(codeToCc(code)).toBe(cc);
    expect(codeText(code)).toBe(text);
  });

  it('maps every code to a controller and back, skipping CC32', () => {
    for (let code = 1; code <= 86; code++) expect(ccToCode(codeToCc(code) ?? -1)).toBe(code);
    expect([14, 32, 102, 1].map(ccToCode)).toEqual([null, null, null, null]);
  });
});

describe('controllers and parameters', () => {
  it.each([
    { cc: 17, id: 37, code: 3 },
    { cc: 22, id: 5, code: 8 },
    { cc: 34, id: 90, code: 19 },
    { cc: 57, id: 23, code: 42 },
    { cc: 59, id: 25, code: 44 },
    { cc: 73, id: 65, code: 58 },
    { cc: 74, id: 54, code: 59 },
    { cc: 94, id: 78, code: 79 },
    { cc: 98, id: 86, code: 83 },
  ])('CC$cc moves parameter $id (code $code)', ({ cc, id, code }) => {
    expect(ccToParamId(cc)).toBe(id);
    expect(paramIdToCc(id)).toBe(cc);
    expect(codeToParamId(code)).toBe(id);
    expect(paramIdToCode(id)).toBe(code);
  });

  it('names the two controllers no code reaches, which move no parameter', () => {
    expect([ccName(1), ccName(102)]).toEqual(['MOD WHEEL', 'FOOTSWITCH']);
    expect([ccToParamId(1), ccToParamId(102)]).toEqual([null, null]);
  });

  it('cannot learn a parameter that no controller moves', () => {
    expect([153, 129, 222, 256].map(paramIdToCode)).toEqual([null, null, null, null]);
  });

  it('points every controller at a distinct sound parameter of the map', () => {
    const ids = CONTROLLERS.flatMap((c) => (c.paramId === undefined ? [] : [c.paramId]));
    expect(ids).toHaveLength(86);
    expect(new Set(ids).size).toBe(ids.length);
    expect(ids.filter((id) => soundParam(id) === undefined)).toEqual([]);
  });
});
