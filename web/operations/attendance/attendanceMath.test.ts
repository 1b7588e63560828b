import { describe, expect, it } from 'vitest';
import {
  computeRollCallCounts,
  getHeatmapCellColors,
  getRateColor,
  percentOf,
  rollCallRateTone,
  roundHalfUp,
  todayUtc,
  toJustificationItem,
  watchedStudentRate,
} from './attendanceMath';
import {
  buildClassLabelMap,
  buildStudentNameMap,
  formatAttendanceStudentName,
  resolveName,
} from './nameMaps';
import type { AbsenceJustification } from './types/attendance';

const entries = (...statuses: string[]) => statuses.map((status, i) => ({ status, changed: i === 0 }));

describe('roll-call counts and rate', () => {
  it.each([
    ['no students', [], { total: 0, rate: 0, modified: 0 }],
    ['every student late', ['LATE', 'LATE', 'LATE'], { late: 3, rate: 100 }],
    ['every student excused', ['EXCUSED', 'AUTHORIZED_OUT'], { excused: 2, rate: 0 }],
    ['infirmary counts in the total only', ['PRESENT', 'INFIRMARY'], { present: 1, total: 2, rate: 50 }],
    [
      'halves round up',
      ['PRESENT', 'ABSENT', 'ABSENT', 'ABSENT', 'ABSENT', 'ABSENT', 'ABSENT', 'ABSENT'],
      { rate: 13 },
    ],
    [
      'mixed',
      ['PRESENT', 'ABSENT', 'LATE', 'EARLY_DEPARTURE'],
      { present: 1, absent: 1, late: 1, excused: 0, rate: 50, modified: 1 },
    ],
  ])('%s', (_name, statuses, expected) => {
    expect(computeRollCallCounts(entries(...statuses))).toMatchObject(expected);
  });

  it('shares are 0 without a total and rounded otherwise', () => {
    expect(percentOf(3, 0)).toBe(0);
    expect(percentOf(1, 8)).toBe(13);
    expect(percentOf(2, 3)).toBe(67);
    expect(roundHalfUp(84.5)).toBe(85);
    expect(roundHalfUp(84.49)).toBe(84);
  });
});

describe('colour bands', () => {
  it.each([
    [95, 'green'],
    [94, 'yellow'],
    [85, 'yellow'],
    [84, 'orange'],
    [70, 'orange'],
    [69, 'red'],
  ])('getRateColor(%d) is %s', (rate, color) => expect(getRateColor(rate)).toBe(color));

  it.each([
    [90, 'green'],
    [89, 'yellow'],
    [75, 'yellow'],
    [74, 'red'],
  ])('roll-call tile at %d is %s', (rate, tone) => expect(rollCallRateTone(rate)).toBe(tone));

  it.each([
    [100, 'bg-emerald-100 dark:bg-emerald-900/40'],
    [95, 'bg-emerald-100 dark:bg-emerald-900/40'],
    [94, 'bg-emerald-50 dark:bg-emerald-950/40'],
    [85, 'bg-green-50 dark:bg-green-950/40'],
    [80, 'bg-amber-50 dark:bg-amber-950/40'],
    [70, 'bg-orange-100 dark:bg-orange-900/40'],
    [60, 'bg-red-100 dark:bg-red-900/40'],
    [59, 'bg-red-200 dark:bg-red-900/60'],
    [0, 'bg-red-200 dark:bg-red-900/60'],
  ])('calendar day at %d%%', (rate, bg) => expect(getHeatmapCellColors(rate).bg).toBe(bg));

  it.each([
    [0, 0, 0],
    [2, 8, 75],
    [3, 20, 85],
    [0, 4, 100],
  ])('watched student with %d absences over %d roll calls shows %d%%', (absent, total, rate) =>
    expect(watchedStudentRate(absent, total)).toBe(rate),
  );
});

describe('names and labels', () => {
  const classes = [
    {
      id: 'c1',
      niveau: '7EME',
      division: 'A',
      section: null,
      students: [
        { id: 's1', firstName: 'Grâce', postName: 'Mwamba', lastName: 'Kabila' },
        { id: 's2', firstName: 'Jean', postName: '', lastName: 'Ilunga' },
      ],
    },
    { id: 'c2', niveau: 'UNKNOWN_LEVEL', division: null, section: null, students: null },
  ];

  it('writes first name, post-name and last name, skipping empty parts', () => {
    expect(formatAttendanceStudentName({ firstName: 'A', postName: null, lastName: 'C' })).toBe('A C');
    expect(formatAttendanceStudentName({ firstName: ' A ', postName: 'B', lastName: 'C' })).toBe('A B C');
  });

  it('builds the maps from every class and falls back to the id', () => {
    const names = buildStudentNameMap(classes);
    const labels = buildClassLabelMap(classes);
    expect([...names]).toEqual([
      ['s1', 'Grâce Mwamba Kabila'],
      ['s2', 'Jean Ilunga'],
    ]);
    expect(labels.get('c1')).toBe('7ème année (ex 1ère sec.) A');
    expect(labels.get('c2')).toBe('UNKNOWN_LEVEL');
    expect(resolveName(names, 'ghost')).toBe('ghost');
    expect(resolveName(names, 'constructor')).toBe('constructor');
    expect(buildStudentNameMap(undefined).size).toBe(0);
  });

  it('turns a justification into a list item with names resolved', () => {
    const record: AbsenceJustification = {
      id: 'j1',
      attendanceId: 'a1',
      schoolId: 'sch',
      classId: 'gone',
      studentId: 's1',
      absenceDate: '2025-03-10',
      reason: 'ILLNESS',
      description: null,
      documentUrl: null,
      documentName: null,
      status: 'PENDING',
      submittedById: 'u-parent',
      submittedAt: '2025-03-11T08:00:00.000Z',
      reviewedById: null,
      reviewedAt: null,
      reviewNote: null,
    };
    const item = toJustificationItem(record, buildStudentNameMap(classes), buildClassLabelMap(classes));
    expect(item).toMatchObject({
      studentName: 'Grâce Mwamba Kabila',
      className: 'gone',
      submittedByName: 'u-parent',
    });
    expect(toJustificationItem({ ...record, studentId: 'nobody' }, new Map(), new Map()).studentName).toBe(
      'nobody',
    );
  });

  it('takes today from the UTC clock', () => {
    expect(todayUtc(new Date('2025-03-09T23:30:00-02:00'))).toBe('2025-03-10');
  });
});
