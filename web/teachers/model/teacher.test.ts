import { describe, expect, it } from 'vitest';
import {
  applicableTeacherFilters,
  computeTeacherStats,
  DEFAULT_TEACHER_FILTERS,
  filterTeachers,
  filtersNarrowLoadedTeachers,
  getDocumentExpiryStatus,
  getRemainingHours,
  getTeacherFullName,
  isTeacherOverloaded,
  teacherPerformanceGrade,
  teacherPerformanceScore,
  teachersFoundCount,
  toTeacherRecord,
  type TeacherFilters,
} from './teacher';
import { teacherRecord } from './testTeachers';

const DAY = 86_400_000;
const NOW = Date.UTC(2025, 2, 10, 12, 0, 0);

describe('toTeacherRecord', () => {
  it('fills the empty texts and the default hours of a sparse row', () => {
    const record = toTeacherRecord({
      id: 't1',
      firstName: 'Marie',
      lastName: 'MUKENDI',
      postName: null,
      gender: 'F',
      email: null,
      photoUrl: null,
      contractEndDate: null,
      maxHoursPerWeek: 0,
      currentHoursPerWeek: null,
      teacherId10: '1234567890',
      speciality: null,
      status: 'ACTIF',
    });
    expect(record).toMatchObject({
      postName: '',
      email: '',
      photoUrl: '',
      contractEndDate: '',
      birthDate: '',
      maxHoursPerWeek: 24,
      currentHoursPerWeek: 0,
      specializations: [],
      teachableCycles: [],
      teachableNiveaux: [],
      documents: [],
    });
    expect(record).not.toHaveProperty('teacherId10');
    expect(record).not.toHaveProperty('speciality');
    expect(record).not.toHaveProperty('titularClasses');
    expect(record).not.toHaveProperty('performanceStats');
  });

  it('keeps a given maximum and current load', () => {
    const record = toTeacherRecord({
      id: 't',
      firstName: 'a',
      lastName: 'b',
      maxHoursPerWeek: 30,
      currentHoursPerWeek: 12,
    });
    expect([record.maxHoursPerWeek, record.currentHoursPerWeek]).toEqual([30, 12]);
  });

  it.each([
    ['Mathématiques, Physique ', ['Mathématiques', 'Physique']],
    ['  Français', ['Français']],
    ['', []],
    [undefined, []],
  ])('splits the speciality %j into specializations', (speciality, names) => {
    const record = toTeacherRecord({ id: 't9', firstName: 'a', lastName: 'b', speciality });
    expect(record.specializations.map((s) => s.subjectName)).toEqual(names);
    record.specializations.forEach((s, i) => {
      expect(s).toEqual({
        id: `spec-t9-${i}`,
        subjectId: '',
        subjectName: names[i],
        subjectCode: '',
        isPrimary: i === 0,
        level: 'EXPERT',
        cycles: [],
        niveaux: [],
      });
    });
  });
});

describe('teacher computations', () => {
  it.each([
    [{ lastName: 'KABILA', postName: 'MBUYI', firstName: 'Jean' }, 'KABILA MBUYI Jean'],
    [{ lastName: 'KABILA', postName: '', firstName: 'Jean' }, 'KABILA Jean'],
    [{ lastName: '', postName: null, firstName: 'Jean' }, 'Jean'],
  ])('full name of %j', (teacher, expected) => {
    expect(getTeacherFullName(teacher)).toBe(expected);
  });

  it.each([
    [20, 24, 4, false],
    [24, 24, 0, false],
    [26, 24, 0, true],
  ])('%ih out of %ih leaves %ih, overloaded %s', (current, max, remaining, overloaded) => {
    const t = { currentHoursPerWeek: current, maxHoursPerWeek: max };
    expect(getRemainingHours(t)).toBe(remaining);
    expect(isTeacherOverloaded(t)).toBe(overloaded);
  });

  it.each([
    ['no date', null, { isExpired: false, isExpiringSoon: false, daysUntilExpiry: null }],
    [
      'an unreadable date',
      'pas une date',
      { isExpired: false, isExpiringSoon: false, daysUntilExpiry: null },
    ],
    [
      'passed an hour ago',
      new Date(NOW - 3_600_000),
      { isExpired: false, isExpiringSoon: true, daysUntilExpiry: 0 },
    ],
    [
      'passed two days ago',
      new Date(NOW - 2 * DAY),
      { isExpired: true, isExpiringSoon: false, daysUntilExpiry: -2 },
    ],
    [
      'in exactly 30 days',
      new Date(NOW + 30 * DAY),
      { isExpired: false, isExpiringSoon: true, daysUntilExpiry: 30 },
    ],
    [
      'in 31 days',
      new Date(NOW + 31 * DAY),
      { isExpired: false, isExpiringSoon: false, daysUntilExpiry: 31 },
    ],
    [
      'in half a day',
      new Date(NOW + DAY / 2).toISOString(),
      { isExpired: false, isExpiringSoon: true, daysUntilExpiry: 1 },
    ],
  ])('document expiry with %s', (_label, date, expected) => {
    expect(getDocumentExpiryStatus(date, NOW)).toEqual(expected);
  });

  it.each([
    [[100, 100, 100, 20, 0], 100, 'A'],
    [[50, 50, 50, 10, 1], 50, 'D'],
    [[100, 100, 100, 25, 0], 100, 'A'],
    [[0, 0, 0, 0, 9], 1, 'E'],
    [[80, 70, 90, 14, 3], 73, 'C'],
    [[250, 250, 250, 40, 0], 100, 'A'],
  ])('performance %j scores %i (%s)', ([p, n, a, avg, rt], score, grade) => {
    const s = teacherPerformanceScore({
      programCompletionRate: p,
      notesSubmittedOnTimeRate: n,
      attendanceRate: a,
      overallAverage: avg,
      nolkaResponseTime: rt,
    });
    expect(s).toBe(score);
    expect(teacherPerformanceGrade(s)).toBe(grade);
  });

  it.each([
    [90, 'A'],
    [89, 'B'],
    [75, 'B'],
    [60, 'C'],
    [59, 'D'],
    [45, 'D'],
    [44, 'E'],
  ])('grade of %i is %s', (score, grade) => {
    expect(teacherPerformanceGrade(score)).toBe(grade);
  });
});

describe('filterTeachers', () => {
  const kabila = teacherRecord({
    id: 'a',
    lastName: 'KABILA',
    postName: '',
    firstName: 'Jean',
    email: 'jean.kabila@ecole.cd',
    teacherCode: 'ens-001',
    phone: '+243 81 000 1111',
  });
  const mukendi = teacherRecord({
    id: 'b',
    lastName: 'MUKENDI',
    postName: 'NGOY',
    firstName: 'Marie',
    gender: 'F',
    phone: null,
    status: 'EN_CONGE',
    contractType: 'CDD',
  });
  const teachers = [kabila, mukendi];
  const ids = (filters: Partial<TeacherFilters>, list = teachers) =>
    filterTeachers(list, { ...DEFAULT_TEACHER_FILTERS, ...filters }, NOW).map((t) => t.id);

  it.each([
    ['kabila  jean', ['a']],
    ['kabila jean', []],
    ['mukendi ngoy marie', ['b']],
    ['ENS-001', ['a']],
    ['ECOLE.CD', ['a']],
    ['81 000', ['a']],
    ['', ['a', 'b']],
  ])('search %j', (search, expected) => {
    expect(ids({ search })).toEqual(expected);
  });

  it('looks for the phone text exactly as typed', () => {
    const letters = teacherRecord({ id: 'c', firstName: 'x', lastName: 'y', phone: 'Bureau 12' });
    expect(ids({ search: 'Bureau' }, [letters])).toEqual(['c']);
    expect(ids({ search: 'bureau' }, [letters])).toEqual([]);
  });

  it.each([
    [{ status: 'EN_CONGE' }, ['b']],
    [{ gender: 'F' }, ['b']],
    [{ contractType: 'CDI' }, ['a']],
    [{ category: 'PERSONNEL_SERVICE' }, []],
    [{ status: 'all', gender: 'all' }, ['a', 'b']],
  ] as const)('field filter %j', (filters, expected) => {
    expect(ids(filters)).toEqual(expected);
  });

  it('filters on subject, cycle, level and class tutorship', () => {
    const withAll = teacherRecord({
      id: 'x',
      specializations: [
        {
          ...toTeacherRecord({ id: 'x', firstName: '', lastName: '', speciality: 'Math' }).specializations[0],
          subjectId: 's1',
        },
      ],
      teachableCycles: ['PRIMAIRE'],
      teachableNiveaux: ['6P'],
      titularClasses: [{ id: 'c1', name: '6e A' }],
    });
    const none = teacherRecord({ id: 'y' });
    const list = [withAll, none];
    expect(ids({ subjectId: 's1' }, list)).toEqual(['x']);
    expect(ids({ cycle: 'PRIMAIRE' }, list)).toEqual(['x']);
    expect(ids({ niveau: '6P' }, list)).toEqual(['x']);
    expect(ids({ isTitulaire: true }, list)).toEqual(['x']);
    expect(ids({ isTitulaire: false }, list)).toEqual(['y']);
  });

  it('matches the subject filter on the name the records carry, and never applies filters without data', () => {
    const math = toTeacherRecord({
      id: 'm',
      firstName: 'A',
      lastName: 'A',
      speciality: 'Mathématiques, Physique',
    });
    const latin = toTeacherRecord({ id: 'l', firstName: 'B', lastName: 'B', speciality: 'Latin' });
    const subjects = [
      { id: 's-math', name: 'mathematiques' },
      { id: 's-phys', name: 'Physique' },
    ];
    const keep = (filters: Partial<TeacherFilters>) =>
      filterTeachers(
        [math, latin],
        applicableTeacherFilters({ ...DEFAULT_TEACHER_FILTERS, ...filters }),
        NOW,
        subjects,
      ).map((t) => t.id);
    expect(keep({ subjectId: 's-math' })).toEqual(['m']);
    expect(keep({ subjectId: 's-phys' })).toEqual(['m']);
    expect(keep({ subjectId: 'unknown' })).toEqual([]);
    // Held in a stored state, these would hide everyone: the records carry none of it.
    expect(keep({ cycle: 'PRIMAIRE', niveau: '6P', isTitulaire: true, hasExpiredDocuments: true })).toEqual([
      'm',
      'l',
    ]);
  });

  it('filters on load', () => {
    const free = teacherRecord({ id: 'free', currentHoursPerWeek: 10, maxHoursPerWeek: 24 });
    const full = teacherRecord({ id: 'full', currentHoursPerWeek: 24, maxHoursPerWeek: 24 });
    const over = teacherRecord({ id: 'over', currentHoursPerWeek: 30, maxHoursPerWeek: 24 });
    const list = [free, full, over];
    expect(ids({ hasAvailability: true }, list)).toEqual(['free']);
    expect(ids({ hasAvailability: false }, list)).toEqual(['full', 'over']);
    expect(ids({ isOverloaded: true }, list)).toEqual(['over']);
    expect(ids({ isOverloaded: false }, list)).toEqual(['free', 'full']);
    expect(ids({ minHours: 24 }, list)).toEqual(['full', 'over']);
    expect(ids({ maxHours: 24 }, list)).toEqual(['free', 'full']);
    expect(ids({ minHours: 11, maxHours: 29 }, list)).toEqual(['full']);
  });

  it('filters on document expiry', () => {
    const expired = teacherRecord({
      id: 'e',
      documents: [{ expiresAt: new Date(NOW - 5 * DAY).toISOString() }],
    });
    const soon = teacherRecord({
      id: 's',
      documents: [{ expiresAt: new Date(NOW + 5 * DAY).toISOString() }],
    });
    const fine = teacherRecord({ id: 'f', documents: [{ expiresAt: null }] });
    const list = [expired, soon, fine];
    expect(ids({ hasExpiredDocuments: true }, list)).toEqual(['e']);
    expect(ids({ hasExpiredDocuments: false }, list)).toEqual(['s', 'f']);
    expect(ids({ hasExpiringSoonDocuments: true }, list)).toEqual(['s']);
  });

  it('finds contracts ending within 90 days, not past or missing ones', () => {
    const day = (offset: number) => new Date(NOW + offset * DAY).toISOString();
    const list = [
      teacherRecord({ id: 'none', contractEndDate: '' }),
      teacherRecord({ id: 'yesterday', contractEndDate: day(-1) }),
      teacherRecord({ id: 'in10', contractEndDate: day(10) }),
      teacherRecord({ id: 'in90', contractEndDate: day(90) }),
      teacherRecord({ id: 'in91', contractEndDate: day(91) }),
    ];
    expect(ids({ contractEndingSoon: true }, list)).toEqual(['in10', 'in90']);
    expect(ids({ contractEndingSoon: false }, list)).toEqual(['none', 'yesterday', 'in91']);
  });
});

describe('teachers found over a school read in pages', () => {
  const filters = (changes: Partial<TeacherFilters>): TeacherFilters => ({
    ...DEFAULT_TEACHER_FILTERS,
    ...changes,
  });

  it.each<[string, Partial<TeacherFilters>, boolean]>([
    ['no filter', {}, false],
    [
      'a search, a status and a category (sent to the service)',
      { search: 'ban', status: 'ACTIF', category: 'ENSEIGNANT_TITULAIRE' },
      false,
    ],
    ['a gender', { gender: 'F' }, true],
    ['a contract type', { contractType: 'CDI' }, true],
    ['a subject', { subjectId: 'sub-1' }, true],
    ['free hours', { hasAvailability: true }, true],
    ['overloaded teachers', { isOverloaded: false }, true],
    ['a least load', { minHours: 0 }, true],
    ['a largest load', { maxHours: 10 }, true],
    ['contracts ending soon', { contractEndingSoon: true }, true],
    // Shown disabled and never applied: no reason to read further.
    ['a cycle or class tutorship the records cannot answer', { cycle: 'PRIMAIRE', isTitulaire: true }, false],
  ])('%s: the service’s total does not answer it: %s', (_name, changes, narrows) => {
    expect(filtersNarrowLoadedTeachers(filters(changes))).toBe(narrows);
  });

  it('counts the service’s total while pages remain, the teachers shown once every page is read', () => {
    expect(teachersFoundCount(20, { total: 95, hasMore: true }, filters({}))).toBe(95);
    expect(teachersFoundCount(7, { total: 12, hasMore: false }, filters({ search: 'ban' }))).toBe(7);
    // A page's own filter: only the teachers read answer it, and every page is then read.
    expect(teachersFoundCount(9, { total: 95, hasMore: true }, filters({ gender: 'F' }))).toBe(9);
    expect(teachersFoundCount(0, { total: 0, hasMore: false }, filters({}))).toBe(0);
  });
});

describe('computeTeacherStats', () => {
  it('counts an empty list as zeros', () => {
    expect(computeTeacherStats([])).toEqual({
      total: 0,
      byStatus: { ACTIF: 0, EN_CONGE: 0, SUSPENDU: 0, DEMISSIONNAIRE: 0, LICENCIE: 0, ARCHIVE: 0 },
      totalHoursAssigned: 0,
    });
  });

  it('counts statuses and sums the hours of active teachers only', () => {
    const stats = computeTeacherStats([
      teacherRecord({ id: '1', status: 'ACTIF', currentHoursPerWeek: 20 }),
      teacherRecord({ id: '2', status: 'ACTIF', currentHoursPerWeek: 26 }),
      teacherRecord({ id: '3', status: 'EN_CONGE', currentHoursPerWeek: 12 }),
    ]);
    expect(stats.total).toBe(3);
    expect(stats.byStatus).toMatchObject({ ACTIF: 2, EN_CONGE: 1, ARCHIVE: 0 });
    expect(stats.totalHoursAssigned).toBe(46);
  });
});
