import { describe, expect, it } from 'vitest';

import { infoDate, listDate } from './date-text';

describe('date texts', () => {
  const lastSecondOf2025Jan = Date.UTC(2025, 0, 31, 23, 59, 59);

  it.each([
    { zone: 'UTC', ms: lastSecondOf2025Jan, list: '01/31, 11:59 PM', info: '01/31/2025, 11:59 PM' },
    { zone: 'America/New_York', ms: lastSecondOf2025Jan, list: '01/31, 06:59 PM', info: '01/31/2025, 06:59 PM' },
    { zone: 'Asia/Tokyo', ms: lastSecondOf2025Jan, list: '02/01, 08:59 AM', info: '02/01/2025, 08:59 AM' },
    { zone: 'UTC', ms: Date.UTC(2024, 6, 4, 0, 5), list: '07/04, 12:05 AM', info: '07/04/2024, 12:05 AM' },
    { zone: 'UTC', ms: 0, list: '—', info: '—' },
  ])('$ms in $zone', ({ zone, ms, list, info }) => {
    expect([listDate(ms, zone), infoDate(ms, zone)]).toEqual([list, info]);
  });
});
