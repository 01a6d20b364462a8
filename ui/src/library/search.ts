// The search boxes of both panes: a row shows when the box is empty or the row's whole text contains the box's
// text, both upper-cased and the box's text trimmed.

export function matchesSearch(rowText: string, query: string): boolean {
  const q = query.trim().toUpperCase();
  return q === '' || rowText.toUpperCase().includes(q);
}
