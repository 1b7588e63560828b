import { describe, expect, it } from 'vitest';
import {
  enrollmentCycleOptions,
  enrollmentDivisionValues,
  enrollmentLevelOptions,
  enrollmentSectionValues,
  findEnrollmentClass,
  openEnrollmentClasses,
  resolveEnrollmentClassId,
  type EnrollmentClass,
} from './schoolingOptions';

const classes: EnrollmentClass[] = [
  { id: 'p3a-lower', name: '3ème Primaire a', cycle: 'PRIMAIRE', niveau: '3EME_PRIMAIRE', division: 'a' },
  { id: 'p3a', name: '3ème Primaire A', cycle: 'PRIMAIRE', niveau: '3EME_PRIMAIRE', division: 'A' },
  { id: 'p3c', name: '3ème Primaire C', cycle: 'PRIMAIRE', niveau: '3EME_PRIMAIRE', division: 'C' },
  { id: 'p3b', name: '3ème Primaire B', cycle: 'PRIMAIRE', niveau: '3EME_PRIMAIRE', division: 'B' },
  {
    id: 'h-sci-a',
    name: '3ème Sc A',
    cycle: '',
    niveau: '2EME_TERMINAL',
    division: 'A',
    section: 'scientifique',
  },
  {
    id: 'h-lit-a',
    name: '3ème Litt A',
    cycle: 'HUMANITES',
    niveau: '2EME_TERMINAL',
    division: 'A',
    section: 'LITTERAIRE',
  },
  {
    id: 'h-lit-b',
    name: '3ème Litt B',
    cycle: 'HUMANITES',
    niveau: '2EME_TERMINAL',
    division: 'B',
    section: 'Litteraire',
  },
  {
    id: 'other',
    name: 'Sans niveau',
    cycle: 'PRIMAIRE',
    niveau: '1ERE_PRIMAIRE',
    division: '',
    section: 'X',
  },
];

describe('schooling lists', () => {
  it('offers enabled cycles in order without SECONDAIRE', () => {
    expect(enrollmentCycleOptions(['PRIMAIRE', 'SECONDAIRE', 'MATERNELLE'])).toEqual([
      { value: 'PRIMAIRE', label: 'Primaire' },
      { value: 'MATERNELLE', label: 'Maternelle' },
    ]);
    expect(enrollmentCycleOptions(['PRIMAIRE']).map((o) => o.value)).toEqual(['PRIMAIRE']);
  });

  it('offers the levels of the chosen cycle only', () => {
    expect(enrollmentLevelOptions('')).toEqual([]);
    expect(enrollmentLevelOptions('PRIMAIRE')[0]).toEqual({ value: '1ERE_PRIMAIRE', label: '1ère Primaire' });
  });

  it('finds terminal sections on classes whose cycle is empty but whose level is terminal, as stored', () => {
    // Ids differing only in case are one section; the first stored form is kept, since the
    // school's labels are looked up by the stored id.
    expect(enrollmentSectionValues(classes)).toEqual(['LITTERAIRE', 'scientifique']);
    const stored: EnrollmentClass[] = [
      {
        id: 'x',
        name: '4ème Sc A',
        cycle: 'HUMANITES',
        niveau: '1ERE_TERMINAL',
        division: 'A',
        section: 'sec_sci',
      },
    ];
    expect(enrollmentSectionValues(stored)).toEqual(['sec_sci']);
  });

  it('gives distinct upper-cased divisions in order, narrowed by section for HUMANITES', () => {
    expect(enrollmentDivisionValues(classes, 'PRIMAIRE', '3EME_PRIMAIRE', '')).toEqual(['A', 'B', 'C']);
    expect(enrollmentDivisionValues(classes, 'HUMANITES', '2EME_TERMINAL', 'litteraire')).toEqual(['A', 'B']);
    expect(enrollmentDivisionValues(classes, 'HUMANITES', '2EME_TERMINAL', 'SCIENTIFIQUE')).toEqual(['A']);
    expect(enrollmentDivisionValues(classes, 'PRIMAIRE', '1ERE_PRIMAIRE', '')).toEqual([]);
    expect(enrollmentDivisionValues(classes, '', '3EME_PRIMAIRE', '')).toEqual([]);
  });
});

describe('class resolution', () => {
  it.each([
    [
      'first of "a" and "A" in the given order',
      { cycle: 'PRIMAIRE', niveau: '3EME_PRIMAIRE', division: 'A', filiere: '' },
      'p3a-lower',
    ],
    [
      'division is trimmed and upper-cased',
      { cycle: 'PRIMAIRE', niveau: '3EME_PRIMAIRE', division: ' b ', filiere: '' },
      'p3b',
    ],
    [
      'section ignored outside HUMANITES',
      { cycle: 'PRIMAIRE', niveau: '3EME_PRIMAIRE', division: 'C', filiere: 'X' },
      'p3c',
    ],
    [
      'HUMANITES matches the section',
      { cycle: 'HUMANITES', niveau: '2EME_TERMINAL', division: 'A', filiere: 'scientifique' },
      'h-sci-a',
    ],
    [
      'HUMANITES without a section finds nothing',
      { cycle: 'HUMANITES', niveau: '2EME_TERMINAL', division: 'A', filiere: '' },
      '',
    ],
    [
      'no class for the level',
      { cycle: 'PRIMAIRE', niveau: '6EME_PRIMAIRE', division: 'A', filiere: '' },
      '',
    ],
    ['no division chosen', { cycle: 'PRIMAIRE', niveau: '3EME_PRIMAIRE', division: '', filiere: '' }, ''],
  ])('%s', (_name, choice, expected) => {
    expect(resolveEnrollmentClassId(classes, choice)).toBe(expected);
    expect(findEnrollmentClass(classes, choice)?.id ?? '').toBe(expected);
  });
});

describe('openEnrollmentClasses', () => {
  it('drops archived classes so that an archived namesake is never found first', () => {
    const withArchive: EnrollmentClass[] = [
      {
        id: 'old',
        name: '3ème Primaire A (2023-2024)',
        niveau: '3EME_PRIMAIRE',
        division: 'A',
        isActive: false,
      },
      { id: 'now', name: '3ème Primaire A', niveau: '3EME_PRIMAIRE', division: 'A', isActive: true },
      { id: 'unknown', name: 'Sans état', niveau: '3EME_PRIMAIRE', division: 'B' },
    ];
    const open = openEnrollmentClasses(withArchive);
    expect(open.map((c) => c.id)).toEqual(['now', 'unknown']);
    expect(
      resolveEnrollmentClassId(open, {
        cycle: 'PRIMAIRE',
        niveau: '3EME_PRIMAIRE',
        division: 'A',
        filiere: '',
      }),
    ).toBe('now');
  });
});
