// What a timetable is made of: the days, slot types and their labels and colours,
// the day's time rows, and the readings of the school's records every rule shares.
import { GraphQLError } from 'graphql';
import { teacherCompetences } from '../../resolvers.mjs';
import { firstBy } from '../queryMemo.mjs';

export const WEEK_DAYS = ['LUNDI', 'MARDI', 'MERCREDI', 'JEUDI', 'VENDREDI', 'SAMEDI'];
export const DAY_LABELS = {
  LUNDI: 'Lundi',
  MARDI: 'Mardi',
  MERCREDI: 'Mercredi',
  JEUDI: 'Jeudi',
  VENDREDI: 'Vendredi',
  SAMEDI: 'Samedi',
};
export const SLOT_TYPES = ['COURS', 'EXAMEN', 'REUNION', 'PERMANENCE', 'EVENEMENT', 'PAUSE', 'DEJEUNER'];
const SLOT_TYPE_LABELS = {
  COURS: 'Cours',
  EXAMEN: 'Examen',
  REUNION: 'Réunion',
  PERMANENCE: 'Permanence',
  EVENEMENT: 'Événement',
  PAUSE: 'Pause',
  DEJEUNER: 'Déjeuner',
};
export const SLOT_TYPE_COLORS = {
  COURS: '#3b82f6',
  EXAMEN: '#ef4444',
  REUNION: '#f97316',
  PERMANENCE: '#6b7280',
  EVENEMENT: '#a855f7',
  PAUSE: '#22c55e',
  DEJEUNER: '#f59e0b',
};
export const WEEK_TYPES = ['BOTH', 'A', 'B'];
export const SCHEDULE_TYPES = ['GLOBAL', 'CLASS', 'TEACHER', 'ROOM'];
export const NOTES_MAX = 500;
export const MAX_ITERATIONS_LIMIT = 100_000;

export const created = '2024-08-20T08:00:00.000Z';
export const notFound = (message) => new GraphQLError(message, { extensions: { code: 'NOT_FOUND' } });

export function timeToMinutes(text) {
  const [h, m] = String(text).split(':').map(Number);
  return h * 60 + m;
}
const hhmm = (minutes) =>
  `${String(Math.floor(minutes / 60)).padStart(2, '0')}:${String(minutes % 60).padStart(2, '0')}`;

const DEFAULT_ROWS = [
  ['07:30', '08:20'],
  ['08:30', '09:20'],
  ['09:30', '10:20'],
  ['10:30', '11:20'],
  ['11:30', '12:20'],
  ['14:00', '14:50'],
  ['15:00', '15:50'],
  ['16:00', '16:50'],
].map(([startTime, endTime], i) => ({ slotNumber: i + 1, startTime, endTime }));

/** The lesson rows of a day: only the lunch break moves a row (the same rule as the grid's). */
export function timeRows(config) {
  if (!config) return DEFAULT_ROWS;
  const lunch = config.lunchBreak?.start && config.lunchBreak?.end ? config.lunchBreak : null;
  const rows = [];
  let cursor = timeToMinutes(config.startTime);
  for (let n = 1; n <= config.slotsPerDay; n += 1) {
    if (lunch && timeToMinutes(lunch.start) <= cursor && cursor < timeToMinutes(lunch.end)) {
      cursor = timeToMinutes(lunch.end);
    }
    const end = cursor + config.courseDuration;
    rows.push({ slotNumber: n, startTime: hhmm(cursor), endTime: hhmm(end) });
    cursor = end + config.breakBetweenCourses;
  }
  return rows;
}

export const area = (data) => data.timetable;
export const teacherNameOf = (t) => (t ? `${t.lastName} ${t.firstName}` : null);
export const configOf = (data, schoolId) =>
  area(data).timeConfig?.schoolId === schoolId ? area(data).timeConfig : null;
export const schoolDaysOf = (config) => {
  const days = WEEK_DAYS.filter((d) => config?.schoolDays?.includes(d));
  return days.length > 0 ? days : WEEK_DAYS.slice(0, 5);
};
export const studentCount = (data, classId) => data.students.filter((s) => s.classId === classId).length;
export const teaches = (data, teacher, subjectId) => teacherCompetences(data, teacher).includes(subjectId);

/**
 * The slot with the names of its class, subject, teacher and room as they are now;
 * `byId` (from `recordsById`) saves looking through the lists for every slot.
 */
export function withNames(data, slot, byId = null) {
  const klass = byId ? byId.classes.get(slot.classId) : data.classes.find((c) => c.id === slot.classId);
  const subject = byId
    ? byId.subjects.get(slot.subjectId)
    : data.subjects.find((s) => s.id === slot.subjectId);
  const teacher = byId
    ? byId.teachers.get(slot.teacherId)
    : data.teachers.find((t) => t.id === slot.teacherId);
  const room = byId ? byId.rooms.get(slot.roomId) : area(data).rooms.find((r) => r.id === slot.roomId);
  return {
    ...slot,
    className: slot.classId ? (klass?.name ?? slot.className ?? null) : null,
    subjectName: slot.subjectId ? (subject?.name ?? slot.subjectName ?? null) : null,
    subjectCode: slot.subjectId ? (subject?.code ?? slot.subjectCode ?? null) : null,
    teacherName: slot.teacherId ? (teacherNameOf(teacher) ?? slot.teacherName ?? null) : null,
    roomName: slot.roomId ? (room?.name ?? slot.roomName ?? null) : null,
  };
}

export const recordsById = (data) => ({
  classes: firstBy(data.classes, (c) => c.id),
  subjects: firstBy(data.subjects, (s) => s.id),
  teachers: firstBy(data.teachers, (t) => t.id),
  rooms: firstBy(area(data).rooms, (r) => r.id),
});

const weeksOverlap = (a, b) => a === 'BOTH' || b === 'BOTH' || a === b;
export const sameTime = (a, b) =>
  a.day === b.day &&
  weeksOverlap(a.weekType, b.weekType) &&
  timeToMinutes(a.startTime) < timeToMinutes(b.endTime) &&
  timeToMinutes(b.startTime) < timeToMinutes(a.endTime);
// A cancelled slot holds no one.
export const counts = (slot) => slot.status !== 'ANNULE';
export const slotsOf = (data, scheduleId) => area(data).slots.filter((s) => s.scheduleId === scheduleId);
export const when = (slot) => `${DAY_LABELS[slot.day] ?? slot.day} ${slot.startTime}-${slot.endTime}`;
export const lessonName = (slot) => slot.subjectName ?? SLOT_TYPE_LABELS[slot.type] ?? slot.type;
