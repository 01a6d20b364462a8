import { describe, expect, it } from 'vitest';

import { filterRows, indexRow, parseQuery, type SearchFields } from './search';

interface Row extends SearchFields {
  readonly id: string;
}

const row = (id: string, texts: string[], tags: string[], autoTags: string[], favourite = false): Row => ({
  id,
  texts,
  tags,
  autoTags,
  favourite,
});

const ROWS = [
  row('pad', ['WARM PAD', 'WARM_PAD.vps'], ['pad', 'live set'], ['wavetable', 'delay', 'reverb', 'blue'], true),
  row('lead', ['ACID LEAD', 'ACID_LEAD.vps'], ['lead'], ['wavetable', 'acid', 'distortion', 'LFO → pitch']),
  row('bass', ['SUB BASS', '012'], [], ['hard sync', 'sawtooth', 'tracker mono bass'], true),
  row('bells', ['BELLS', 'BELLS.vps'], ['fav'], ['sample', 'user sample 3', 'delay']),
];
const INDEXED = ROWS.map((r) => indexRow(r, r));
const search = (q: string) => filterRows(parseQuery(q), INDEXED).map((r) => r.id);

describe('the query box', () => {
  it.each([
    ['', ['pad', 'lead', 'bass', 'bells']],
    ['   ', ['pad', 'lead', 'bass', 'bells']],
    ['delay', ['pad', 'bells']],
    ['delay pad', ['pad']],
    ['DELAY   Pad', ['pad']],
    ['del', ['pad', 'bells']],
    ['sample', ['bells']],
    ['sample 3', ['bells']],
    ['acid', ['lead']],
    ['lfo → pitch', ['lead']],
    ['012', ['bass']],
    ['.vps', ['pad', 'lead', 'bells']],
    ['live', ['pad']],
    ['delay organ', []],
  ])('"%s" finds %j', (query, ids) => {
    expect(search(query)).toEqual(ids);
  });

  it.each([
    ['fav', ['pad', 'bass', 'bells']],
    ['favourites', ['pad', 'bass']],
    ['favorite', ['pad', 'bass']],
    ['fav pad', ['pad']],
    ['fav delay', ['pad', 'bells']],
  ])('"%s" finds the favourites and what carries the word: %j', (query, ids) => {
    expect(search(query)).toEqual(ids);
  });

  it.each([
    ['"hard sync"', ['bass']],
    ['"sync hard"', []],
    ['"warm pad" delay', ['pad']],
    ['"mono bass', ['bass']],
    ['""', ['pad', 'lead', 'bass', 'bells']],
  ])('a quoted phrase "%s" is one word: %j', (query, ids) => {
    expect(search(query)).toEqual(ids);
  });

  it('never matches a word across two texts', () => {
    // "pad\nwarm_pad.vps" is one index text; "pad warm" spans two.
    expect(search('"pad warm"')).toEqual([]);
    expect(search('"warm pad"')).toEqual(['pad']);
  });

  it('parses words lower-cased, quotes kept together, inner white space folded', () => {
    expect(parseQuery('  Delay "HARD   sync"  LFO ').words).toEqual(['delay', 'hard sync', 'lfo']);
  });
});
