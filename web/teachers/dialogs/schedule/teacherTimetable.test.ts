import { describe, expect, it } from 'vitest';
import type { TeacherTimetableConflict, TeacherTimetableSlot } from '../../api/teacherScheduleOperations';
import { teacherRecord } from '../testTeacher';
import {
  buildTeacherSchedule,
  conflictsOfTeacher,
  dayIndexOf,
  toHHMM,
  toTeacherScheduleSlot,
} from './teacherTimetable';

const TEACHER = 't-1';

const slot = (fields: Partial<TeacherTimetableSlot> = {}): TeacherTimetableSlot => ({
  id: 'slot-1',
  day: 'LUNDI',
  startTime: '07:30',
  endTime: '08:20',
  type: 'COURS',
  status: 'ACTIF',
  weekType: 'BOTH',
  subjectName: 'Mathématiques',
  className: '7ème EB A',
  teacherId: TEACHER,
  roomName: 'Salle 101',
  notes: null,
  ...fields,
});

const conflict = (fields: Partial<TeacherTimetableConflict> = {}): TeacherTimetableConflict => ({
  id: 'cfl-1',
  severity: 'CRITICAL',
  slot1Id: 'other-1',
  slot2Id: 'other-2',
  message: 'Conflit',
  details: null,
  teacherId: null,
  isResolved: false,
  ...fields,
});

describe('days and times', () => {
  it.each([
    ['LUNDI', 0],
    ['MARDI', 1],
    ['MERCREDI', 2],
    ['JEUDI', 3],
    ['VENDREDI', 4],
    ['SAMEDI', 5],
    [' samedi ', 5],
    ['DIMANCHE', null],
    ['MONDAY', null],
    ['', null],
    [null, null],
  ])('day %j is column %j', (day, index) => {
    expect(dayIndexOf(day)).toBe(index);
  });

  it.each([
    ['07:30', '07:30'],
    ['7:30', '07:30'],
    ['14:00:00', '14:00'],
    [' 16:50 ', '16:50'],
    ['00:00', '00:00'],
    ['24:00', null],
    ['12:60', null],
    ['0730', null],
    ['7h30', null],
    ['', null],
    [null, null],
  ])('time %j reads %j', (input, expected) => {
    expect(toHHMM(input)).toBe(expected);
  });
});

describe('a timetable slot in the week', () => {
  it.each<[string, Partial<TeacherTimetableSlot>, Record<string, unknown>]>([
    [
      'a course keeps its subject, class and room',
      {},
      {
        dayOfWeek: 0,
        startTime: '07:30',
        endTime: '08:20',
        type: 'COURS',
        subjectName: 'Mathématiques',
        title: null,
        className: '7ème EB A',
        description: null,
        salleName: 'Salle 101',
      },
    ],
    [
      'a Saturday slot with one-digit hours',
      { day: 'SAMEDI', startTime: '8:30', endTime: '9:20' },
      { dayOfWeek: 5, startTime: '08:30', endTime: '09:20' },
    ],
    [
      'a meeting without subject takes its note as title',
      {
        type: 'REUNION',
        subjectName: null,
        className: null,
        roomName: 'Salle polyvalente',
        notes: 'Conseil pédagogique',
      },
      {
        type: 'REUNION',
        subjectName: null,
        title: 'Conseil pédagogique',
        className: null,
        description: null,
        salleName: 'Salle polyvalente',
      },
    ],
    [
      'a duty without subject or note is named after its type',
      { type: 'PERMANENCE', subjectName: null, className: null, roomName: null, notes: '  ' },
      { type: 'PERMANENCE', title: 'Permanence', description: null, salleName: null },
    ],
    [
      'an exam of a subject keeps the subject, and its note as description',
      { type: 'EXAMEN', notes: 'Interrogation écrite' },
      { type: 'EXAMEN', subjectName: 'Mathématiques', title: null, description: 'Interrogation écrite' },
    ],
    [
      'a type the view does not know is kept as written',
      { type: 'DEJEUNER', subjectName: null, notes: null },
      { type: 'DEJEUNER', title: 'Déjeuner' },
    ],
  ])('%s', (_name, fields, expected) => {
    expect(toTeacherScheduleSlot(slot(fields))).toMatchObject({ id: 'slot-1', ...expected });
  });

  it.each<[string, Partial<TeacherTimetableSlot>]>([
    ['a cancelled slot', { status: 'ANNULE' }],
    ['a Sunday slot', { day: 'DIMANCHE' }],
    ['an unreadable start', { startTime: 'matin' }],
    ['an unreadable end', { endTime: '' }],
  ])('leaves out %s', (_name, fields) => {
    expect(toTeacherScheduleSlot(slot(fields))).toBeNull();
  });
});

describe('conflicts of the teacher', () => {
  const ownSlots = new Set(['mine-1', 'mine-2']);
  it.each<[string, Partial<TeacherTimetableConflict>, boolean]>([
    ['named after the teacher', { teacherId: TEACHER }, true],
    ['on their first slot', { slot1Id: 'mine-1' }, true],
    ['on their second slot', { slot2Id: 'mine-2' }, true],
    ['a room conflict with no second slot, on their slot', { slot1Id: 'mine-2', slot2Id: null }, true],
    ['of another teacher on other slots', { teacherId: 't-2' }, false],
    ['of no one, on other slots', {}, false],
    ['named after them but settled', { teacherId: TEACHER, isResolved: true }, false],
  ])('%s: %s', (_name, fields, kept) => {
    expect(conflictsOfTeacher([conflict(fields)], TEACHER, ownSlots)).toHaveLength(kept ? 1 : 0);
  });

  it.each([
    ['CRITICAL', 'ERROR'],
    ['WARNING', 'WARNING'],
    ['INFO', 'INFO'],
  ])('severity %s is shown as %s', (severity, shown) => {
    const [c] = conflictsOfTeacher([conflict({ severity, teacherId: TEACHER })], TEACHER, ownSlots);
    expect(c.severity).toBe(shown);
  });

  it('describes a conflict by its message, else its details', () => {
    const found = conflictsOfTeacher(
      [
        conflict({ id: 'a', teacherId: TEACHER, message: 'Deux cours à la fois', details: 'x' }),
        conflict({ id: 'b', teacherId: TEACHER, message: '', details: 'Dépassement de 2 h' }),
      ],
      TEACHER,
      ownSlots,
    );
    expect(found).toEqual([
      { id: 'a', severity: 'ERROR', description: 'Deux cours à la fois' },
      { id: 'b', severity: 'ERROR', description: 'Dépassement de 2 h' },
    ]);
  });
});

describe('the teacher week', () => {
  const teacher = teacherRecord({ id: TEACHER, currentHoursPerWeek: 18, maxHoursPerWeek: 24 });
  const now = new Date('2025-03-05T10:00:00Z');

  it('is the record alone without a timetable', () => {
    expect(buildTeacherSchedule(teacher, null, now)).toEqual({
      teacherId: TEACHER,
      academicYearId: 'current',
      weekStart: now,
      weekEnd: now,
      slots: [],
      totalHoursPerWeek: 18,
      maxHoursContractual: 24,
      hoursRemaining: 6,
      conflicts: [],
    });
  });

  it("holds the teacher's slots and the conflicts on them, with the record's hours", () => {
    const week = buildTeacherSchedule(
      teacher,
      {
        academicYearId: 'ay-2024',
        slots: [
          slot({ id: 'a' }),
          slot({ id: 'b', day: 'MARDI', startTime: '08:30', endTime: '09:20' }),
          slot({ id: 'c', status: 'ANNULE' }),
          slot({ id: 'd', teacherId: 't-2' }),
        ],
        conflicts: [
          conflict({ id: 'on-b', slot1Id: 'x', slot2Id: 'b', severity: 'WARNING' }),
          conflict({ id: 'on-cancelled', slot1Id: 'c' }),
          conflict({ id: 'on-other', slot1Id: 'd' }),
        ],
      },
      now,
    );
    expect(week.academicYearId).toBe('ay-2024');
    expect(week.slots.map((s) => s.id)).toEqual(['a', 'b']);
    expect(week.totalHoursPerWeek).toBe(18);
    expect(week.hoursRemaining).toBe(6);
    expect(week.maxHoursContractual).toBe(24);
    expect(week.conflicts.map((c) => c.id)).toEqual(['on-b', 'on-cancelled']);
  });

  it('counts a load beyond the maximum as negative remaining hours, whatever the slots', () => {
    const loaded = teacherRecord({ id: TEACHER, currentHoursPerWeek: 26, maxHoursPerWeek: 24 });
    const week = buildTeacherSchedule(
      loaded,
      { academicYearId: 'ay', slots: [slot({})], conflicts: [] },
      now,
    );
    expect(week.totalHoursPerWeek).toBe(26);
    expect(week.hoursRemaining).toBe(-2);
  });
});
