// The LIBRARY page's librarian rules: selection, the plan of a drop, automatic tags, search and sorting.
export { autoTags } from './auto-tags';
export { type ColourFamily, colourFamily } from './colour-family';
export {
  type MovePlan,
  type Occupied,
  type Planned,
  type PlanStep,
  planSlotMove,
  planToLibrary,
  planToSlots,
  SLOT_COUNT,
  type SlotMove,
  type SlotSource,
} from './move-plan';
export { filterRows, type IndexedRow, indexRow, matches, parseQuery, type Query, type SearchFields } from './search';
export { clickRow, emptySelection, keepShown, type Modifiers, selectAll, type Selection, selectedInOrder } from './selection';
export { type SortFields, type SortKey, sortRows } from './sort';
