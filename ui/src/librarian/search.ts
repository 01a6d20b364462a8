// The one query box of both panes, over names, the player's tags and the automatic tags.
//
// Rules: the query is split into words at white space; a run in double quotes is one word ("hard sync"). Case
// does not count. A row is shown when every word is found somewhere in its texts (a part of a name, a file name
// or a tag will do, so "del" finds "delay"), each word inside one text, never across two. The words "fav",
// "favs", "favourite(s)" and "favorite(s)" also match every favourite, so "fav pad" finds favourite pads.
// An empty query shows every row.
//
// Each row's texts are joined and lower-cased once, when the list is read (`indexRow`); filtering then costs a
// few substring looks per row, so 10,000 rows filter well within one frame.

export interface SearchFields {
  // What the row shows: name, file name, the slot's three-digit number.
  readonly texts: readonly string[];
  readonly tags: readonly string[];
  readonly autoTags: readonly string[];
  readonly favourite: boolean;
}

export interface IndexedRow<T> {
  readonly row: T;
  readonly text: string;
  readonly favourite: boolean;
}

export interface Query {
  readonly words: readonly string[];
}

const FAVOURITE_WORDS = new Set(['fav', 'favs', 'favourite', 'favourites', 'favorite', 'favorites']);

// No word holds a line break, so joining with one keeps each word inside one text.
export function indexRow<T>(row: T, fields: SearchFields): IndexedRow<T> {
  const text = [...fields.texts, ...fields.tags, ...fields.autoTags].join('\n').toLowerCase();
  return { row, text, favourite: fields.favourite };
}

export function parseQuery(input: string): Query {
  const words: string[] = [];
  for (const [, quoted, plain] of input.toLowerCase().matchAll(/"([^"]*)"?|(\S+)/g)) {
    const word = (quoted ?? plain ?? '').replace(/\s+/g, ' ').trim();
    if (word !== '') words.push(word);
  }
  return { words };
}

export function matches<T>(query: Query, indexed: IndexedRow<T>): boolean {
  return query.words.every(
    (word) => indexed.text.includes(word) || (indexed.favourite && FAVOURITE_WORDS.has(word)),
  );
}

// The rows the query lets through, in the order given.
export function filterRows<T>(query: Query, rows: readonly IndexedRow<T>[]): T[] {
  if (query.words.length === 0) return rows.map((r) => r.row);
  const out: T[] = [];
  for (const r of rows) if (matches(query, r)) out.push(r.row);
  return out;
}
