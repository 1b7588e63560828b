import { describe, expect, it } from 'vitest';
import {
  bulletinsOfReference,
  classBulletinStatus,
  periodReference,
  toBulletinLevel,
} from './bulletinStatus';

const grid = (...statuses: string[]) => statuses.map((status) => ({ status }));
const cards = (total: number, published: number) =>
  Array.from({ length: total }, (_, i) => ({ status: i < published ? 'PUBLIE' : 'GENERE' }));

describe('report-card state of a class', () => {
  it.each([
    ['no grid entry', grid(), cards(0, 0), 'NOT_READY', 0, 0],
    ['one subject not validated', grid('VALIDE', 'PRE_VALIDE'), cards(0, 0), 'NOT_READY', 1, 2],
    ['validated, nothing generated', grid('VALIDE', 'VALIDE'), cards(0, 0), 'NOT_READY', 2, 2],
    ['validated, 0 of 3 published', grid('VALIDE'), cards(3, 0), 'DRAFT', 1, 1],
    ['validated, 1 of 3 published', grid('VALIDE'), cards(3, 1), 'PREVIEW', 1, 1],
    ['validated, 3 of 3 published', grid('VALIDE'), cards(3, 3), 'PUBLISHED', 1, 1],
    ['all published but a subject reopened', grid('VALIDE', 'RENVOYE'), cards(3, 3), 'NOT_READY', 1, 2],
  ])('%s', (_what, entries, bulletins, state, validated, total) => {
    const status = classBulletinStatus('c', entries, bulletins);
    expect(status).toMatchObject({ bulletinStatus: state, validatedCount: validated, totalSubjects: total });
    expect(status.generated).toBe(bulletins.length);
    expect(status.appreciationsDone).toBe(status.allValidated && bulletins.length > 0);
    expect(status.decisionsDone).toBe(false);
  });

  it('has no report card and no subject while nothing is loaded', () => {
    expect(classBulletinStatus('c', undefined, undefined)).toMatchObject({
      generated: 0,
      published: 0,
      allValidated: false,
    });
  });
});

describe('period reference of a level', () => {
  const full = { id: 'sp-1', termId: 'trm-1', semesterId: 'sem-1', academicYearId: 'ay-1' };
  it.each([
    ['PERIOD', 'PERIOD', full, { periodId: 'sp-1' }],
    ['TRIMESTER', 'TERM', full, { termId: 'trm-1', semesterId: 'sem-1' }],
    ['TRIMESTER', 'TERM', { ...full, semesterId: undefined }, { termId: 'trm-1' }],
    ['TRIMESTER', 'TERM', { ...full, termId: undefined }, { semesterId: 'sem-1' }],
    ['END_OF_YEAR', 'YEAR', full, { academicYearId: 'ay-1' }],
  ] as const)('%s sends %s with %o', (level, sent, period, expected) => {
    expect(toBulletinLevel(level)).toBe(sent);
    expect(periodReference(sent, period)).toEqual(expected);
  });
});

describe('report cards counted for the chosen period', () => {
  const card = (id: string, ref: Record<string, string>, status = 'GENERE') => ({
    id,
    status,
    periodId: null,
    termId: null,
    semesterId: null,
    academicYearId: null,
    ...ref,
  });
  // One class's answer: its report cards of every period of the level.
  const CARDS = [
    card('a', { periodId: 'p4' }, 'PUBLIE'),
    card('b', { periodId: 'p4' }, 'PUBLIE'),
    card('c', { periodId: 'p5' }),
    card('t1', { termId: 'trm-1' }, 'PUBLIE'),
    card('t2', { termId: 'trm-2' }),
    card('s1', { semesterId: 'sem-1' }),
    card('y', { academicYearId: 'ay-1' }),
  ];
  const validated = grid('VALIDE', 'VALIDE');

  it.each([
    ['a period with cards, all published', { periodId: 'p4' }, ['a', 'b'], 'PUBLISHED', 2, 2],
    ['a period with cards, none published', { periodId: 'p5' }, ['c'], 'DRAFT', 1, 0],
    ['a period nothing was generated for', { periodId: 'p6' }, [], 'NOT_READY', 0, 0],
    ['a term', { termId: 'trm-1' }, ['t1'], 'PUBLISHED', 1, 1],
    ['a semester', { semesterId: 'sem-1' }, ['s1'], 'DRAFT', 1, 0],
    ['the year', { academicYearId: 'ay-1' }, ['y'], 'DRAFT', 1, 0],
    ['an empty reference', {}, [], 'NOT_READY', 0, 0],
  ])('%s', (_what, reference, ids, state, generated, published) => {
    const own = bulletinsOfReference(CARDS, reference);
    expect(own.map((b) => b.id)).toEqual(ids);
    expect(classBulletinStatus('c', validated, own)).toMatchObject({
      bulletinStatus: state,
      generated,
      published,
    });
  });
});
