// The MIN and MAX fields of an assignment take their range and value texts from the parameter it assigns.

import { codeToCc, codeToParamId } from './controller-map';
import { type ParamDef, paramMax, valueText } from './param-def';
import { soundParam } from './param-index';

export interface AssignedRange {
  // The assigned parameter; undefined when the code assigns none or one the map does not know.
  readonly param: ParamDef | undefined;
  readonly max: number;
  // Off (dimmed) while nothing is assigned or the code is past the table.
  readonly enabled: boolean;
}

export function assignedRange(code: number): AssignedRange {
  const id = codeToParamId(code);
  const param = id === null ? undefined : soundParam(id);
  return {
    param,
    max: param ? paramMax(param) : 127,
    enabled: codeToCc(code) !== null,
  };
}

export function assignedValueText(range: AssignedRange, v: number): string {
  return range.param ? valueText(range.param, v) : `${v}`;
}
