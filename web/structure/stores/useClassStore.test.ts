import { beforeEach, describe, expect, it } from 'vitest';
import type { SchoolClass, Subject } from '../types/classes';
import {
  classCountFigures,
  DEFAULT_CLASS_FILTERS,
  DEFAULT_SUBJECT_FILTERS,
  filtersNarrowLoadedClasses,
  filtersNarrowLoadedSubjects,
  useClassStore,
} from './useClassStore';

function klass(id: string, fields: Partial<SchoolClass> = {}): SchoolClass {
  return {
    id,
    schoolId: 'sch-1',
    name: `Classe ${id}`,
    code: id.toUpperCase(),
    cycle: 'PRIMAIRE',
    niveau: '1ERE_PRIMAIRE',
    division: 'A',
    effectifMax: 40,
    effectifActuel: 0,
    isActive: true,
    academicYearId: '',
    createdAt: '2024-09-01T00:00:00.000Z',
    updatedAt: '2024-09-01T00:00:00.000Z',
    ...fields,
  };
}

const store = () => useClassStore.getState();
const filteredIds = () =>
  store()
    .getFilteredClasses()
    .map((c) => c.id);

beforeEach(() => store().resetStore());

describe('class filters', () => {
  it('searches name, code and section without case, and only a section that exists', () => {
    store().setClasses([
      klass('a', { name: 'Sixième', code: '6EA' }),
      klass('b', { name: 'Autre', code: 'X1', section: 'Groupe 6e' }),
      klass('c', { name: 'Autre', code: 'X2' }),
    ]);
    store().setClassFilters({ search: '6e' });
    expect(filteredIds()).toEqual(['a', 'b']);
  });

  it.each([
    ['hasStudents false keeps truly empty classes', { hasStudents: false }, ['empty']],
    [
      'hasStudents true keeps classes counted by the service too',
      { hasStudents: true },
      ['counted', 'enrolled'],
    ],
    ['min 0 and max 0 keep exactly the empty classes', { minEffectif: 0, maxEffectif: 0 }, ['empty']],
    ['bounds are inclusive', { minEffectif: 3, maxEffectif: 3 }, ['counted']],
  ])('%s', (_name, filters, expected) => {
    store().setClasses([
      klass('empty', { effectifActuel: 0, _count: { students: 0, classSubjects: 0 } }),
      klass('counted', { effectifActuel: 0, _count: { students: 3, classSubjects: 0 } }),
      klass('enrolled', { effectifActuel: 12 }),
    ]);
    store().setClassFilters(filters);
    expect(filteredIds()).toEqual(expected);
  });

  it('hides inactive classes by default; no activity filter shows both; reset returns', () => {
    store().setClasses([klass('on'), klass('off', { isActive: false })]);
    expect(filteredIds()).toEqual(['on']);
    store().setClassFilters({ isActive: false });
    expect(filteredIds()).toEqual(['off']);
    store().setClassFilters({ isActive: undefined });
    expect(filteredIds()).toEqual(['on', 'off']);
    store().resetClassFilters();
    expect(filteredIds()).toEqual(['on']);
  });

  it('compares the set equality filters field by field', () => {
    store().setClasses([
      klass('a', { cycle: 'CTEB', niveau: '7EME', filiere: 'SC' }),
      klass('b', { cycle: 'CTEB', niveau: '8EME' }),
      klass('c', { cycle: 'PRIMAIRE' }),
    ]);
    store().setClassFilters({ cycle: 'CTEB' });
    expect(filteredIds()).toEqual(['a', 'b']);
    store().setClassFilters({ filiere: 'SC' });
    expect(filteredIds()).toEqual(['a']);
  });
});

describe('filters over a school read in pages', () => {
  it.each([
    ['the default filters', {}, false],
    ['a search (sent to the service)', { search: '1ère' }, false],
    ['a cycle (sent to the service)', { cycle: 'PRIMAIRE' }, false],
    ['every class, active or not', { isActive: undefined }, false],
    ['a level', { niveau: '1ERE_PRIMAIRE' }, true],
    ['a section', { filiere: 'sec-sci' }, true],
    ['a class teacher', { titulaireId: 't-1' }, true],
    ['classes with pupils', { hasStudents: true }, true],
    ['empty classes', { hasStudents: false }, true],
    ['a smallest roll of 0', { minEffectif: 0 }, true],
    ['a largest roll', { maxEffectif: 30 }, true],
    ['inactive classes only', { isActive: false }, true],
  ])('%s: matches may lie on unread pages: %s', (_name, changes, narrows) => {
    expect(filtersNarrowLoadedClasses({ ...DEFAULT_CLASS_FILTERS, ...changes })).toBe(narrows);
  });

  it.each([
    ['the default subject filters', {}, false],
    [
      'a search, a type and a category (sent to the service)',
      { search: 'math', type: 'OBLIGATOIRE', category: 'SCIENCES' },
      false,
    ],
    ['every subject, active or not', { isActive: undefined }, false],
    ['a cycle', { cycle: 'MATERNELLE' }, true],
    ['a level', { niveau: '1ERE_PRIMAIRE' }, true],
    ['the EPST programme', { isEPSTStandard: false }, true],
    ['inactive subjects only', { isActive: false }, true],
  ])('%s: subjects on unread pages may match: %s', (_name, changes, narrows) => {
    expect(filtersNarrowLoadedSubjects({ ...DEFAULT_SUBJECT_FILTERS, ...changes })).toBe(narrows);
  });

  it('counts the school’s classes while pages remain, the loaded ones once all are read', () => {
    expect(classCountFigures(20, 20, 279, true)).toEqual({ k: 20, n: 279 });
    expect(classCountFigures(5, 40, 279, true)).toEqual({ k: 5, n: 279 });
    expect(classCountFigures(48, 235, 235, false)).toEqual({ k: 48, n: 235 });
    // A class created since the first page: the loaded ones are never under-counted.
    expect(classCountFigures(21, 21, 20, true)).toEqual({ k: 21, n: 21 });
    expect(classCountFigures(0, 0, 0, false)).toEqual({ k: 0, n: 0 });
  });
});

describe('class statistics', () => {
  it('gives zeros without an active class', () => {
    store().setClasses([klass('off', { isActive: false, effectifActuel: 30 })]);
    expect(store().getClassStats()).toMatchObject({
      total: 0,
      avgStudentsPerClass: 0,
      avgSubjectsPerClass: 0,
      byCycle: { MATERNELLE: 0, PRIMAIRE: 0, CTEB: 0, HUMANITES: 0 },
    });
  });

  it.each([
    [[10, 11, 12], 11],
    [[2, 3], 3],
    [[1, 2, 2], 2],
    [[0, 1], 1],
  ])('averages %j students as %i (halves rounded up)', (counts, average) => {
    store().setClasses(counts.map((n, i) => klass(`c${i}`, { effectifActuel: n })));
    expect(store().getClassStats().avgStudentsPerClass).toBe(average);
  });

  it('counts the older SECONDAIRE cycle in total and level but in no cycle', () => {
    store().setClasses([
      klass('s', { cycle: 'SECONDAIRE', niveau: '1ERE_SECONDAIRE', titulaireId: 't1' }),
      klass('p', { _count: { students: 4, classSubjects: 5 } }),
      klass('q', { _count: { students: 0, classSubjects: 2 } }),
    ]);
    expect(store().getClassStats()).toEqual({
      total: 3,
      byCycle: { MATERNELLE: 0, PRIMAIRE: 2, CTEB: 0, HUMANITES: 0 },
      byNiveau: { '1ERE_SECONDAIRE': 1, '1ERE_PRIMAIRE': 2 },
      totalStudents: 4,
      avgStudentsPerClass: 1,
      totalSubjects: 7,
      avgSubjectsPerClass: 2,
      classesWithTitulaire: 1,
      classesWithoutTitulaire: 2,
    });
  });
});

describe('school tree', () => {
  it('orders cycles, keeps first-seen level order, sums effectifActuel only at cycle and level', () => {
    store().setClasses([
      klass('h1', { cycle: 'HUMANITES', niveau: '4EME_TERMINAL', name: 'H1', effectifActuel: 20 }),
      klass('p2', {
        niveau: '2EME_PRIMAIRE',
        name: 'P2',
        effectifActuel: 0,
        _count: { students: 7, classSubjects: 3 },
      }),
      klass('p1', {
        niveau: '1ERE_PRIMAIRE',
        name: 'P1',
        effectifActuel: 5,
        titulaire: { id: 't', firstName: 'Marie', lastName: 'Kalala' },
      }),
      klass('p2b', { niveau: '2EME_PRIMAIRE', name: 'P2B', effectifActuel: 4 }),
      klass('old', { cycle: 'SECONDAIRE', niveau: '1ERE_SECONDAIRE' }),
      klass('off', { cycle: 'CTEB', niveau: '7EME', isActive: false }),
    ]);
    const tree = store().getSchoolTree();
    expect(tree.map((n) => [n.id, n.name, n.data.effectif])).toEqual([
      ['cycle-PRIMAIRE', 'Primaire', 9],
      ['cycle-HUMANITES', 'Humanités', 20],
    ]);
    const primaire = tree[0].children ?? [];
    expect(primaire.map((n) => [n.id, n.name, n.data.effectif])).toEqual([
      ['niveau-2EME_PRIMAIRE', '2ème Primaire', 4],
      ['niveau-1ERE_PRIMAIRE', '1ère Primaire', 5],
    ]);
    expect(primaire[0].children).toEqual([
      { id: 'p2', name: 'P2', type: 'class', data: { effectif: 7, subjects: 3 } },
      { id: 'p2b', name: 'P2B', type: 'class', data: { effectif: 4, subjects: 0 } },
    ]);
    expect(primaire[1].children?.[0].data.titulaire).toBe('Marie Kalala');
  });

  it('opens every cycle, and the levels of all classes, active or not', () => {
    expect((store().expandAllTreeNodes(), store().expandedTreeNodes)).toEqual([
      'cycle-MATERNELLE',
      'cycle-PRIMAIRE',
      'cycle-CTEB',
      'cycle-HUMANITES',
    ]);
    store().setClasses([
      klass('a', { cycle: 'CTEB', niveau: '8EME', isActive: false }),
      klass('b', { cycle: 'CTEB', niveau: '7EME' }),
      klass('c', { cycle: 'CTEB', niveau: '8EME' }),
    ]);
    store().expandAllTreeNodes();
    expect(store().expandedTreeNodes).toEqual([
      'cycle-MATERNELLE',
      'cycle-PRIMAIRE',
      'cycle-CTEB',
      'niveau-8EME',
      'niveau-7EME',
      'cycle-HUMANITES',
    ]);
    store().collapseAllTreeNodes();
    expect(store().expandedTreeNodes).toEqual([]);
  });

  it('toggling a node twice leaves the list as it was', () => {
    store().toggleTreeNode('cycle-CTEB');
    store().toggleTreeNode('niveau-7EME');
    store().toggleTreeNode('cycle-CTEB');
    expect(store().expandedTreeNodes).toEqual(['niveau-7EME']);
  });
});

describe('records and selection', () => {
  it('deleting the current class forgets it and its selection', () => {
    store().setClasses([klass('a'), klass('b'), klass('a')]);
    store().selectClass('a');
    store().selectClass('b');
    store().selectClass('a');
    store().setCurrentClass('a');
    store().deleteClass('a');
    expect(store().classes.map((c) => c.id)).toEqual(['b']);
    expect(store().selectedClassIds).toEqual(['b']);
    expect(store().currentClassId).toBeNull();
  });

  it('selects all the filtered classes, toggles one and merges changes into the first match', () => {
    store().setClasses([klass('a'), klass('b', { isActive: false }), klass('c')]);
    store().selectAllClasses();
    expect(store().selectedClassIds).toEqual(['a', 'c']);
    store().toggleClassSelection('a');
    store().toggleClassSelection('b');
    expect(
      store()
        .getSelectedClasses()
        .map((c) => c.id),
    ).toEqual(['b', 'c']);
    store().updateClass('c', { name: 'Renommée' });
    store().updateClass('zz', { name: 'nothing' });
    expect(store().getClassById('c')?.name).toBe('Renommée');
  });
});

describe('subjects', () => {
  const subject = (id: string, fields: Partial<Subject> = {}): Subject => ({
    id,
    name: id,
    code: id.toUpperCase(),
    type: 'OBLIGATOIRE',
    cycles: [],
    niveaux: [],
    isActive: true,
    ...fields,
  });

  it('a level filter drops subjects with an empty level list', () => {
    store().setSubjects([subject('all'), subject('p1', { niveaux: ['1ERE_PRIMAIRE'] })]);
    store().setSubjectFilters({ niveau: '1ERE_PRIMAIRE' });
    expect(
      store()
        .getFilteredSubjects()
        .map((s) => s.id),
    ).toEqual(['p1']);
  });

  it('counts the active subjects by known type, by category and EPST', () => {
    store().setSubjects([
      subject('a', { category: 'SCIENCES', isEPSTStandard: true }),
      subject('b', { type: 'FACULTATIVE', category: 'SCIENCES' }),
      subject('c', { type: 'AUTRE' }),
      subject('d', { isActive: false, isEPSTStandard: true }),
    ]);
    expect(store().getSubjectStats()).toEqual({
      total: 3,
      byType: { OBLIGATOIRE: 1, FACULTATIVE: 1, OPTIONNELLE: 0 },
      byCategory: { SCIENCES: 2 },
      epstCompliant: 1,
      customSubjects: 2,
    });
  });
});
