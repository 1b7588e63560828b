import { describe, expect, it } from 'vitest';
import {
  buildClassCode,
  formatClassDisplay,
  getLevelsForCycle,
  isTerminalLevel,
  LEVEL_LABELS,
  LEVEL_SORT_ORDER,
  replaceLevelIds,
  sortClasses,
} from './formatClassDisplay';

describe('class labels', () => {
  it('keeps the 24 level ids in table order, each ranked', () => {
    const ids = Object.keys(LEVEL_LABELS);
    expect(ids).toHaveLength(24);
    expect(ids.slice(0, 4)).toEqual([
      '1ERE_MATERNELLE',
      '2EME_MATERNELLE',
      '3EME_MATERNELLE',
      'PETITE_SECTION',
    ]);
    expect(ids.at(-1)).toBe('6EME_SECONDAIRE');
    expect(Object.keys(LEVEL_SORT_ORDER)).toEqual(ids);
  });

  it.each([
    [{ niveau: '1ERE_PRIMAIRE', division: 'B' }, '1ère Primaire B'],
    [{ niveau: 'XYZ', division: 'A' }, 'XYZ A'],
    [
      { niveau: '4EME_TERMINAL', section: 'SCIENTIFIQUE', division: 'A' },
      '1ère Humanités (ex 3ème sec.) SCIENTIFIQUE A',
    ],
    [{ niveau: '7EME', section: null, division: '' }, '7ème année (ex 1ère sec.)'],
  ])('formats the class %o as "%s"', (klass, text) => {
    expect(formatClassDisplay(klass)).toBe(text);
  });

  it.each([
    ['MATERNELLE', ['PETITE_SECTION', 'MOYENNE_SECTION', 'GRANDE_SECTION']],
    ['CTEB', ['7EME', '8EME']],
    ['HUMANITES', ['4EME_TERMINAL', '3EME_TERMINAL', '2EME_TERMINAL', '1ERE_TERMINAL']],
    ['SECONDAIRE', ['7EME', '8EME', '4EME_TERMINAL', '3EME_TERMINAL', '2EME_TERMINAL', '1ERE_TERMINAL']],
    ['', []],
    ['UNIVERSITE', []],
    ['constructor', []],
  ])('lists the levels of cycle "%s"', (cycle, levels) => {
    expect(getLevelsForCycle(cycle)).toEqual(levels);
  });

  it('gives a fresh list each time, so a caller cannot change the table', () => {
    getLevelsForCycle('CTEB').push('9EME');
    expect(getLevelsForCycle('CTEB')).toEqual(['7EME', '8EME']);
  });

  it('knows the four terminal levels only', () => {
    expect(
      ['1ERE_TERMINAL', '2EME_TERMINAL', '3EME_TERMINAL', '4EME_TERMINAL', '8EME', '6EME_SECONDAIRE'].map(
        isTerminalLevel,
      ),
    ).toEqual([true, true, true, true, false, false]);
  });

  it.each([
    ['1ERE_PRIMAIRE', 'A', undefined, '1EA'],
    ['PETITE_SECTION', 'A', undefined, 'PEA'],
    ['4EME_TERMINAL', 'A', 'SCIENTIFIQUE', '1EA-SC'],
    ['4EME_TERMINAL', 'A', 'PEDAGOGIQUE', '1EA-PÉD'],
    ['4EME_TERMINAL', 'B', 'ELECTRICITE', '1EB-ELE'],
    ['QX', '1', undefined, 'QX1'],
    ['7EME', 'c', null, '7EC'],
  ])('builds the short code of %s %s %s', (level, division, section, code) => {
    expect(buildClassCode(level, division, section)).toBe(code);
  });

  it.each([
    ['Classe 1ERE_PRIMAIRE ouverte', 'Classe 1ère Primaire ouverte'],
    ['Aucun identifiant', 'Aucun identifiant'],
    // Only one replacement, of the longer id (1ERE_SECONDAIRE is longer than 7EME).
    ['7EME puis 1ERE_SECONDAIRE', '7EME puis 1ère Secondaire'],
    // Equal lengths: the earlier id of the table wins (1ERE_MATERNELLE before 2EME_MATERNELLE).
    ['2EME_MATERNELLE et 1ERE_MATERNELLE', '2EME_MATERNELLE et 1ère Maternelle (Petite section)'],
    // The longer id is found first even inside a shorter one's text.
    ['1ERE_TERMINAL', '4ème Humanités - Bac (ex 6ème sec.)'],
    ['8EME 8EME', '8ème année (ex 2ème sec.) 8EME'],
  ])('replaces one level id in "%s"', (text, result) => {
    expect(replaceLevelIds(text)).toBe(result);
  });

  it('sorts classes in teaching order without touching the given list', () => {
    const classes = [
      { niveau: 'ZZZ', division: 'A' },
      { niveau: '6EME_SECONDAIRE', division: 'A' },
      { niveau: 'PETITE_SECTION', division: 'A' },
      { niveau: '7EME', division: 'B' },
      { niveau: '2EME_MATERNELLE', division: 'A' },
      { niveau: '7EME', division: 'A' },
      { niveau: '1ERE_MATERNELLE', division: 'A' },
      { niveau: '4EME_TERMINAL', section: 'SCIENTIFIQUE', division: 'A' },
      { niveau: '4EME_TERMINAL', section: 'LITTERAIRE', division: 'B' },
      { niveau: '4EME_TERMINAL', division: 'C' },
    ];
    const before = [...classes];
    const sorted = sortClasses(classes);
    expect(classes).toEqual(before);
    expect(sorted.map((c) => `${c.niveau}/${c.section ?? ''}/${c.division}`)).toEqual([
      '1ERE_MATERNELLE//A',
      '2EME_MATERNELLE//A',
      'PETITE_SECTION//A',
      '7EME//A',
      '7EME//B',
      '4EME_TERMINAL//C',
      '4EME_TERMINAL/LITTERAIRE/B',
      '4EME_TERMINAL/SCIENTIFIQUE/A',
      '6EME_SECONDAIRE//A',
      'ZZZ//A',
    ]);
  });
});
