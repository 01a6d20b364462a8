// The string table: t(key, args) for texts built at run time, applyStrings(root) for the page's own.
export { applyStrings } from './apply';
export { lookup, t, type StringArgs } from './lookup';
export { DATE_LOCALE, STRINGS, type StringKey } from './table';
