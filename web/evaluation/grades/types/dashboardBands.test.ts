import { describe, expect, it } from 'vitest';
import { getRateBand, heroFigures, mentionDistributionRows, topStudentMention } from './dashboardBands';

const stats = (fields: Record<string, number>) => ({
  completionRate: 80,
  averageGrade: 60,
  passRate: 70,
  anomaliesCount: 0,
  daysUntilDeadline: 8,
  ...fields,
});

const figure = (label: string, s: ReturnType<typeof stats> | null) =>
  heroFigures(s).find((f) => f.label === label)!;

describe('header figures', () => {
  it.each([
    ['Progression', { completionRate: 80 }, '80%', 'green'],
    ['Progression', { completionRate: 50 }, '50%', 'yellow'],
    ['Progression', { completionRate: 49.9 }, '49.9%', 'red'],
    ['Moyenne', { averageGrade: 59.5 }, '59.5%', 'yellow'],
    ['Moyenne', { averageGrade: 60 }, '60%', 'green'],
    ['Réussite', { passRate: 69 }, '69%', 'yellow'],
    ['Réussite', { passRate: 10 }, '10%', 'red'],
    ['Anomalies', { anomaliesCount: 0 }, '0', 'green'],
    ['Anomalies', { anomaliesCount: 5 }, '5', 'yellow'],
    ['Anomalies', { anomaliesCount: 6 }, '6', 'red'],
    ['Délai', { daysUntilDeadline: 8 }, '8j', 'green'],
    ['Délai', { daysUntilDeadline: 7 }, '7j', 'yellow'],
    ['Délai', { daysUntilDeadline: 3 }, '3j', 'yellow'],
    ['Délai', { daysUntilDeadline: 0 }, 'Dépassé', 'red'],
    ['Délai', { daysUntilDeadline: -4 }, 'Dépassé', 'red'],
  ])('%s with %o shows %s in %s', (label, fields, value, tone) => {
    expect(figure(label, stats(fields))).toEqual({ label, value, tone });
  });

  it('shows a dash in green for every figure without an answer', () => {
    expect(heroFigures(null).map((f) => [f.value, f.tone])).toEqual(Array(5).fill(['—', 'green']));
  });
});

describe('mentions and rate bands', () => {
  it.each([
    [null, null, 72, { label: 'Satisfaction', color: '#8B5CF6' }],
    ['', null, 95, { label: 'Grande Distinction', color: '#10B981' }],
    ['DISTINCTION', 'Distinction (service)', 40, { label: 'Distinction (service)', color: '#3B82F6' }],
    ['ECHEC', '', 30, { label: 'Échec', color: '#EF4444' }],
    ['PASSABLE', 'Passable', 55, null],
    ['EXCELLENCE', 'Excellence', 97, { label: 'Excellence', color: '#047857' }],
    // Without the service's code, the fallback never guesses the school's Excellence threshold.
    [null, null, 99, { label: 'Grande Distinction', color: '#10B981' }],
  ])('code %s, label %s, %d %% gives %o', (code, label, percentage, expected) => {
    expect(topStudentMention(code, label, percentage)).toEqual(expected);
  });

  it('lists every band in order with the service counts, computing missing percentages', () => {
    const rows = mentionDistributionRows([
      { label: 'x', code: 'ECHEC', count: 1, percentage: null },
      { label: 'y', code: 'DISTINCTION', count: 3, percentage: 60 },
      { label: 'z', code: 'AUTRE', count: 4, percentage: 10 },
    ]);
    expect(rows.map((r) => [r.band.label, r.count, r.percentage])).toEqual([
      ['Grande Distinction', 0, 0],
      ['Distinction', 3, 60],
      ['Satisfaction', 0, 0],
      ['Réussite', 0, 0],
      // 1 of the 8 counted: 12.5 rounds up.
      ['Échec', 1, 13],
    ]);
    expect(mentionDistributionRows([]).every((r) => r.count === 0 && r.percentage === 0)).toBe(true);
  });

  it('puts Excellence first only when the service gives it', () => {
    const rows = mentionDistributionRows([
      { label: 'Excellence', code: 'EXCELLENCE', count: 1, percentage: 25 },
      { label: 'Échec', code: 'ECHEC', count: 3, percentage: 75 },
    ]);
    expect(rows.map((r) => [r.band.code, r.count])).toEqual([
      ['EXCELLENCE', 1],
      ['GRANDE_DISTINCTION', 0],
      ['DISTINCTION', 0],
      ['SATISFACTION', 0],
      ['REUSSITE', 0],
      ['ECHEC', 3],
    ]);
  });

  it.each([
    [70, 'green'],
    [69.9, 'yellow'],
    [50, 'yellow'],
    [49, 'red'],
  ])('a pass rate of %d is %s', (rate, tone) => {
    expect(getRateBand(rate).tone).toBe(tone);
  });
});
