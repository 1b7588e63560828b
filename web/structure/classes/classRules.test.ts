import { describe, expect, it } from 'vitest';
import {
  buildAssignInput,
  buildCreateClassInput,
  buildCreateMultipleInput,
  buildUpdateClassInput,
  buildUpdateClassSubjectInput,
  existingClassKey,
  keysOf,
} from './classInputs';
import { autoClassCode, autoClassName, previewClassCode, previewClassName } from './classNaming';
import {
  classCodeOf,
  cycleFromLevel,
  mergeFullClass,
  toExistingClasses,
  toSchoolClass,
} from './classRecords';
import { batchSummaryText, editSuccessText, multiDivisionText } from './classTexts';

describe('ExistingClassKey', () => {
  it.each([
    ['1ERE_PRIMAIRE', undefined, 'A', '1ERE_PRIMAIRE::::A'],
    ['4EME_TERMINAL', 'SCIENTIFIQUE', 'B', '4EME_TERMINAL::SCIENTIFIQUE::B'],
    ['7EME', null, '', '7EME::::'],
  ])('%s / %s / %s', (niveau, section, division, key) => {
    expect(existingClassKey(niveau, section, division)).toBe(key);
  });

  it('tells sections apart, and keeps the first id of a key', () => {
    const keys = keysOf([
      { id: 'sci', niveau: '4EME_TERMINAL', division: 'A', section: 'SCIENTIFIQUE' },
      { id: 'lit', niveau: '4EME_TERMINAL', division: 'A', section: 'LITTERAIRE' },
      { id: 'dup', niveau: '4EME_TERMINAL', division: 'A', section: 'SCIENTIFIQUE' },
    ]);
    expect(keys.get('4EME_TERMINAL::SCIENTIFIQUE::A')).toBe('sci');
    expect(keys.has('4EME_TERMINAL::::A')).toBe(false);
  });

  it('only active classes are existing ones', () => {
    const listed = [
      { id: 'a', niveau: '7EME', division: 'A', section: null, isActive: true },
      { id: 'b', niveau: '7EME', division: null, section: 'SC', isActive: true },
      { id: 'c', niveau: '7EME', division: 'C', section: null, isActive: false },
    ];
    expect(toExistingClasses(listed)).toEqual([
      { id: 'a', niveau: '7EME', division: 'A' },
      { id: 'b', niveau: '7EME', division: '', section: 'SC' },
    ]);
  });
});

describe('code rules', () => {
  it.each([
    ['the answer’s code', 'P6A', '6ème Primaire A', 'P6A'],
    ['four letters of the name, upper-cased', null, '6ème Primaire A', '6ÈME'],
    ['N/A without either', '', '', 'N/A'],
  ])('listed class: %s', (_rule, code, name, expected) => {
    expect(classCodeOf(code, name)).toBe(expected);
  });

  it.each([
    ['1ERE_PRIMAIRE', 'A', undefined, '1PA'],
    ['4EME_TERMINAL', 'B', 'SCIENTIFIQUE', '1HUMB-SC'],
    ['1ERE_SECONDAIRE', 'A', undefined, '1EA'],
    ['QX', '1', undefined, 'QX1'],
  ])(
    'automatic code of %s %s %s is %s (registry, else the label fallback)',
    (niveau, division, section, code) => {
      expect(autoClassCode(niveau, division, section)).toBe(code);
    },
  );

  it('automatic name: registry, else level id and division', () => {
    expect(autoClassName('1ERE_PRIMAIRE', 'A')).toBe('1ère Primaire A');
    expect(autoClassName('1ERE_SECONDAIRE', 'B')).toBe('1ERE_SECONDAIRE B');
  });

  it.each([
    ['1ERE_PRIMAIRE', 'A', undefined, '1E-A', '1ERE_PRIMAIRE A'],
    ['4EME_TERMINAL', 'B', 'SCIENTIFIQUE', '4ES-B', '4EME_TERMINAL SCIENTIFIQUE B'],
    ['7EME', 'C', undefined, '7E-C', '7EME C'],
  ])('multi-division preview of %s %s %s', (niveau, letter, section, code, name) => {
    expect(previewClassCode(niveau, letter, section)).toBe(code);
    expect(previewClassName(niveau, letter, section)).toBe(name);
  });

  it.each([
    [undefined, 'PRIMAIRE'],
    ['PETITE_SECTION', 'MATERNELLE'],
    ['2EME_MATERNELLE', 'MATERNELLE'],
    ['3EME_PRIMAIRE', 'PRIMAIRE'],
    ['7EME', 'SECONDAIRE'],
  ])('a class without cycle and level %s counts as %s', (niveau, cycle) => {
    expect(cycleFromLevel(niveau)).toBe(cycle);
  });
});

describe('records from the service', () => {
  it('fills the gaps of a listed class', () => {
    const record = toSchoolClass(
      {
        id: 'c1',
        name: 'Classe verte',
        niveau: null,
        effectifMax: 0,
        _count: { students: 12, classSubjects: 3 },
      },
      'sch-1',
      '2025-01-01T00:00:00.000Z',
    );
    expect(record).toMatchObject({
      schoolId: 'sch-1',
      code: 'CLAS',
      cycle: 'PRIMAIRE',
      niveau: '1ERE_PRIMAIRE',
      effectifMax: 40,
      effectifActuel: 12,
      isActive: true,
      academicYearId: '',
      createdAt: '2025-01-01T00:00:00.000Z',
    });
    expect(toSchoolClass({ id: 'c2', name: 'X', isActive: false }, 's').isActive).toBe(false);
  });

  it('overlays the full class and takes its links as subjects', () => {
    const known = toSchoolClass({ id: 'c1', name: 'A', code: 'A1', niveau: '7EME', cycle: 'CTEB' }, 's');
    const merged = mergeFullClass(
      known,
      {
        id: 'c1',
        name: 'A bis',
        code: null,
        classSubjects: [
          { id: 'cs1', subjectId: 'm', teacherId: 't1', maxima: 40 },
          { id: 'cs2', subjectId: 'f', teacherId: null },
        ],
      },
      true,
    );
    expect(merged.name).toBe('A bis');
    expect(merged.code).toBe('A1');
    expect(merged.subjects?.map((s) => s.teacher ?? null)).toEqual([{ id: 't1' }, null]);
  });
});

describe('inputs', () => {
  const d = {
    name: '1ère Primaire A',
    code: '',
    cycle: 'PRIMAIRE',
    niveau: '1ERE_PRIMAIRE',
    division: '',
    section: '',
    effectifMax: 0,
    titulaireId: '',
    subjects: [],
  };

  it('leaves out empty code, division, section and teacher; 0 capacity becomes 40', () => {
    expect(buildCreateClassInput('s1', d)).toEqual({
      schoolId: 's1',
      name: '1ère Primaire A',
      cycle: 'PRIMAIRE',
      niveau: '1ERE_PRIMAIRE',
      effectifMax: 40,
    });
    expect(
      buildUpdateClassInput({
        ...d,
        code: '1PA',
        division: 'A',
        section: 'SC',
        effectifMax: 35,
        titulaireId: 't',
      }),
    ).toEqual({
      name: '1ère Primaire A',
      code: '1PA',
      cycle: 'PRIMAIRE',
      niveau: '1ERE_PRIMAIRE',
      division: 'A',
      section: 'SC',
      effectifMax: 35,
      titulaireId: 't',
    });
  });

  describe('an edit sends only what the user changed', () => {
    // A Primaire class whose stored section the form neither shows nor hands back.
    const STORED = {
      name: '6ème Primaire A',
      code: '6PA',
      cycle: 'PRIMAIRE',
      niveau: '6EME_PRIMAIRE',
      division: 'A',
      section: 'sec-gen',
      effectifMax: 40,
      titulaireId: 'tch-1',
    };
    const form = { ...STORED, section: undefined, subjects: [] };

    it.each([
      ['nothing changed', {}, {}],
      ['a new name', { name: '6ème A bis' }, { name: '6ème A bis' }],
      ['another capacity', { effectifMax: 35 }, { effectifMax: 35 }],
      ['the class teacher removed', { titulaireId: '' }, { titulaireId: null }],
      ['another class teacher', { titulaireId: 'tch-2' }, { titulaireId: 'tch-2' }],
      ['an emptied code (the stored one stays)', { code: '' }, {}],
      ['another section chosen', { section: 'sec-sci' }, { section: 'sec-sci' }],
      [
        'a level change that drops the section',
        { niveau: '5EME_PRIMAIRE' },
        { niveau: '5EME_PRIMAIRE', section: null },
      ],
    ])('%s', (_what, changes, expected) => {
      expect(buildUpdateClassInput({ ...form, ...changes }, STORED)).toEqual(expected);
    });

    it('a stored value missing from the record counts as empty', () => {
      expect(buildUpdateClassInput(d, { ...d, section: null, titulaireId: null })).toEqual({
        effectifMax: 40,
      });
    });
  });

  it('multi-division input carries titulaires only when given', () => {
    expect(buildCreateMultipleInput('s', { cycle: 'CTEB', niveau: '7EME', effectifMax: 0 }, ['A'])).toEqual({
      schoolId: 's',
      cycle: 'CTEB',
      niveau: '7EME',
      divisions: ['A'],
      effectifMax: 40,
    });
  });

  it.each([
    [
      'form',
      false,
      { subjectId: 's', subjectName: 'S', maxima: 20, teacherId: '  ' },
      { maxima: 20, hoursPerWeek: 2 },
    ],
    [
      'batch',
      true,
      { subjectId: 's', subjectName: 'S', maxima: 30, hoursPerWeek: 4, coefficient: 3, teacherId: 't' },
      { maxima: 30, hoursPerWeek: 4, coefficient: 3, teacherId: 't' },
    ],
    [
      'batch defaults',
      true,
      { subjectId: 's', subjectName: 'S', maxima: 10 },
      { maxima: 10, hoursPerWeek: 2, coefficient: 1 },
    ],
  ])('assignment input (%s)', (_name, withCoefficient, entry, expected) => {
    expect(buildAssignInput('c', entry, withCoefficient)).toEqual({
      classId: 'c',
      subjectId: 's',
      ...expected,
    });
  });

  it.each([
    ['maxima 0 and no teacher before or after', { maxima: 0 }, { teacherId: null }, {}],
    ['a teacher kept', { maxima: 20, teacherId: 't1' }, { teacherId: 't1' }, { maxima: 20, teacherId: 't1' }],
    ['a teacher cleared', { maxima: 0, teacherId: '' }, { teacherId: 't1' }, { teacherId: null }],
    ['a blank teacher id with none before', { maxima: 15, teacherId: ' ' }, null, { maxima: 15 }],
  ])('class-subject update: %s', (_name, fields, original, expected) => {
    expect(buildUpdateClassSubjectInput({ subjectId: 's', subjectName: 'S', ...fields }, original)).toEqual(
      expected,
    );
  });
});

describe('outcome texts', () => {
  it.each([
    [
      { created: 1, classNames: ['7EME A'], fullyAssignedSubjects: 1, failures: [], skipped: 1 },
      '1 classe créée avec 1 matière: 7EME A (1 existante ignorée)',
    ],
    [
      { created: 2, classNames: ['A', 'C'], fullyAssignedSubjects: 3, failures: [], skipped: 2 },
      '2 classes créées avec 3 matières: A, C (2 existantes ignorées)',
    ],
    [
      { created: 2, classNames: ['A', 'C'], fullyAssignedSubjects: 0, failures: [], skipped: 0 },
      '2 classes créées: A, C',
    ],
  ])('multi-division %#', (outcome, text) => {
    expect(multiDivisionText(outcome)).toBe(text);
  });

  it.each([
    [
      { created: 1, existing: 1, hasSubjects: true, assigned: 1, duplicates: 1, failures: [] },
      '1 classe créée, 1 existante mise à jour, 1 matière assignée, 1 déjà présente',
    ],
    [
      {
        created: 3,
        existing: 0,
        hasSubjects: true,
        assigned: 0,
        duplicates: 2,
        failures: [
          { subjectName: 'Math', className: '7A' },
          { subjectName: 'Fr', className: '7B' },
        ],
      },
      '3 classes créées, 2 déjà présentes (2 erreurs : Math (7A), Fr (7B))',
    ],
    [
      { created: 0, existing: 2, hasSubjects: false, assigned: 0, duplicates: 0, failures: [] },
      '2 existantes mises à jour',
    ],
  ])('batch summary %#', (outcome, text) => {
    expect(batchSummaryText(outcome)).toBe(text);
  });

  it('lists at most five failed assignments', () => {
    const failures = Array.from({ length: 7 }, (_, i) => ({ subjectName: `S${i}`, className: 'C' }));
    expect(
      batchSummaryText({ created: 1, existing: 0, hasSubjects: true, assigned: 0, duplicates: 0, failures }),
    ).toBe('1 classe créée (7 erreurs : S0 (C), S1 (C), S2 (C), S3 (C), S4 (C), …)');
  });

  it('edit texts always write (s)', () => {
    expect(editSuccessText(1, 0, 2)).toBe(
      'Classe modifiée : 1 matière(s) supprimée(s), 2 nouvelle(s) matière(s)',
    );
  });
});
