// Timetable area: the school's rooms and time configuration, its timetables with
// their slots, the conflicts found among those slots (a teacher, a room or a class
// booked twice at the same time, an overloaded teacher, a room too small for its
// class) and the generator that places the classes' weekly subject hours.
// Conflicts are recorded after every write and on demand; a conflict that no longer
// holds is closed by the service, one that the user settled stays settled while it
// still holds, so "ignore" lasts until the situation changes.
import { GraphQLError } from 'graphql';
import { badInput, teacherCompetences, unauthenticated } from '../resolvers.mjs';
import { createQueryMemo, firstBy, withinQueries } from './queryMemo.mjs';

export const sdl = `
extend type Query {
  timeConfig: TimeConfigModel
  rooms: [RoomModel!]!
  schedules(academicYearId: String): [ScheduleModel!]!
  scheduleSlots(scheduleId: String!, filter: ScheduleFilterInput): [ScheduleSlotModel!]!
  scheduleConflicts(scheduleId: String!, isResolved: Boolean, severity: String): [ScheduleConflictModel!]!
}

extend type Mutation {
  createSchedule(input: CreateScheduleInput!): ScheduleModel!
  createSlot(scheduleId: String!, input: CreateSlotInput!): SlotOperationResult!
  updateSlot(id: String!, input: UpdateSlotInput!): SlotOperationResult!
  moveSlot(id: String!, input: MoveSlotInput!): SlotOperationResult!
  deleteSlot(id: String!): Boolean!
  lockSlot(id: String!, isLocked: Boolean!): ScheduleSlotModel!
  detectAllConflicts(scheduleId: String!): [ScheduleConflictModel!]!
  resolveConflict(id: String!, resolutionNote: String): ScheduleConflictModel!
  generateSchedule(scheduleId: String!, options: GenerationOptionsInput!): ScheduleGenerationResult!
}

type TimeConfigModel {
  id: ID!
  schoolId: String!
  startTime: String!
  endTime: String!
  courseDuration: Int!
  breakBetweenCourses: Int!
  "A break is {start, end} as HH:MM texts."
  morningBreak: JSONObject
  lunchBreak: JSONObject
  afternoonBreak: JSONObject
  schoolDays: [String!]!
  hasAlternatingWeeks: Boolean!
  currentWeekType: String
  slotsPerDay: Int!
  cycleConfigs: JSONObject
  createdAt: DateTime
  updatedAt: DateTime
}

type RoomModel {
  id: ID!
  schoolId: String!
  name: String!
  code: String
  building: String
  floor: Int
  type: String
  capacity: Int
  hasProjector: Boolean!
  hasComputers: Boolean!
  hasWhiteboard: Boolean!
  hasAirConditioning: Boolean!
  isActive: Boolean!
  isAvailable: Boolean!
  createdAt: DateTime
  updatedAt: DateTime
}

type ScheduleModel {
  id: ID!
  schoolId: String!
  name: String!
  academicYearId: String
  periodId: String
  type: String!
  classId: String
  teacherId: String
  roomId: String
  status: String!
  version: Int!
  validFrom: DateTime
  validUntil: DateTime
  qualityScore: Float
  "Unresolved conflicts of the timetable."
  conflictsCount: Int!
  createdBy: String
  publishedAt: DateTime
  createdAt: DateTime!
  updatedAt: DateTime!
}

type ScheduleSlotModel {
  id: ID!
  scheduleId: String!
  day: String!
  slotNumber: Int!
  startTime: String!
  endTime: String!
  type: String!
  status: String!
  classId: String
  className: String
  subjectId: String
  subjectName: String
  subjectCode: String
  teacherId: String
  teacherName: String
  roomId: String
  roomName: String
  weekType: String!
  isLocked: Boolean!
  color: String
  notes: String
  createdBy: String
  createdAt: DateTime!
  updatedAt: DateTime!
}

type ScheduleConflictModel {
  id: ID!
  scheduleId: String!
  type: String!
  severity: String!
  slot1Id: String!
  slot2Id: String
  message: String!
  details: String
  teacherId: String
  teacherName: String
  roomId: String
  roomName: String
  classId: String
  className: String
  isResolved: Boolean!
  "A list of {id, type, description, targetSlotId, impactScore, canAutoApply, newTeacherId, newRoomId, newDay, newSlotNumber}."
  suggestions: JSONObject
  detectedAt: DateTime!
  resolvedAt: DateTime
  resolvedBy: String
  resolutionNote: String
}

type SlotOperationResult {
  slot: ScheduleSlotModel!
  "Conflicts that this write brought about."
  newConflicts: [ScheduleConflictModel!]!
}

type GenerationMessage {
  type: String!
  message: String!
}

type ScheduleGenerationResult {
  success: Boolean!
  scheduleId: String!
  slotsGenerated: Int!
  slotsSkipped: Int!
  qualityScore: Float!
  conflicts: [ScheduleConflictModel!]!
  generationTime: Int!
  iterations: Int!
  messages: [GenerationMessage!]!
  improvements: [String!]!
}

input ScheduleFilterInput {
  day: String
  classId: String
  teacherId: String
  roomId: String
  "A or B also keeps the slots of every week (BOTH)."
  weekType: String
  type: String
}

input CreateScheduleInput {
  name: String!
  academicYearId: String!
  type: String!
  periodId: String
  classId: String
  teacherId: String
  roomId: String
  validFrom: DateTime
  validUntil: DateTime
}

input CreateSlotInput {
  day: String!
  slotNumber: Int!
  type: String
  classId: String
  subjectId: String
  teacherId: String
  roomId: String
  weekType: String
  notes: String
}

"An absent field stays as stored; null (or an empty text) clears it."
input UpdateSlotInput {
  type: String
  classId: String
  subjectId: String
  teacherId: String
  roomId: String
  weekType: String
  notes: String
}

input MoveSlotInput {
  newDay: String!
  newSlotNumber: Int!
}

input GenerationOptionsInput {
  classIds: [String!]!
  mode: String
  optimizeBalance: Boolean
  lockedSlotIds: [String!]
  maxIterations: Int
}
`;

export const WEEK_DAYS = ['LUNDI', 'MARDI', 'MERCREDI', 'JEUDI', 'VENDREDI', 'SAMEDI'];
const DAY_LABELS = {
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
const SLOT_TYPE_COLORS = {
  COURS: '#3b82f6',
  EXAMEN: '#ef4444',
  REUNION: '#f97316',
  PERMANENCE: '#6b7280',
  EVENEMENT: '#a855f7',
  PAUSE: '#22c55e',
  DEJEUNER: '#f59e0b',
};
const WEEK_TYPES = ['BOTH', 'A', 'B'];
const SCHEDULE_TYPES = ['GLOBAL', 'CLASS', 'TEACHER', 'ROOM'];
const NOTES_MAX = 500;
const MAX_ITERATIONS_LIMIT = 100_000;

const created = '2024-08-20T08:00:00.000Z';
const notFound = (message) => new GraphQLError(message, { extensions: { code: 'NOT_FOUND' } });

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

// ---------------------------------------------------------------------------
// Reading the school's records

const area = (data) => data.timetable;
const teacherNameOf = (t) => (t ? `${t.lastName} ${t.firstName}` : null);
const configOf = (data, schoolId) =>
  area(data).timeConfig?.schoolId === schoolId ? area(data).timeConfig : null;
const schoolDaysOf = (config) => {
  const days = WEEK_DAYS.filter((d) => config?.schoolDays?.includes(d));
  return days.length > 0 ? days : WEEK_DAYS.slice(0, 5);
};
const studentCount = (data, classId) => data.students.filter((s) => s.classId === classId).length;
const teaches = (data, teacher, subjectId) => teacherCompetences(data, teacher).includes(subjectId);

/**
 * The slot with the names of its class, subject, teacher and room as they are now;
 * `byId` (from `recordsById`) saves looking through the lists for every slot.
 */
function withNames(data, slot, byId = null) {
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

const recordsById = (data) => ({
  classes: firstBy(data.classes, (c) => c.id),
  subjects: firstBy(data.subjects, (s) => s.id),
  teachers: firstBy(data.teachers, (t) => t.id),
  rooms: firstBy(area(data).rooms, (r) => r.id),
});

const weeksOverlap = (a, b) => a === 'BOTH' || b === 'BOTH' || a === b;
const sameTime = (a, b) =>
  a.day === b.day &&
  weeksOverlap(a.weekType, b.weekType) &&
  timeToMinutes(a.startTime) < timeToMinutes(b.endTime) &&
  timeToMinutes(b.startTime) < timeToMinutes(a.endTime);
// A cancelled slot holds no one.
const counts = (slot) => slot.status !== 'ANNULE';
const slotsOf = (data, scheduleId) => area(data).slots.filter((s) => s.scheduleId === scheduleId);
const when = (slot) => `${DAY_LABELS[slot.day] ?? slot.day} ${slot.startTime}-${slot.endTime}`;
const lessonName = (slot) => slot.subjectName ?? SLOT_TYPE_LABELS[slot.type] ?? slot.type;

// ---------------------------------------------------------------------------
// Conflict detection

/** Would `slot`, placed at `cell`, meet another slot of `others` holding one of `keys`? */
function cellIsFree(slot, cell, others, keys) {
  const moved = { ...slot, ...cell };
  return !others.some(
    (o) =>
      o.id !== slot.id && counts(o) && sameTime(moved, o) && keys.some((k) => slot[k] && o[k] === slot[k]),
  );
}

function freeCells(slot, all, rows, days) {
  const cells = [];
  for (const day of days) {
    for (const row of rows) {
      if (day === slot.day && row.slotNumber === slot.slotNumber) continue;
      const cell = { day, slotNumber: row.slotNumber, startTime: row.startTime, endTime: row.endTime };
      if (cellIsFree(slot, cell, all, ['classId', 'teacherId', 'roomId'])) cells.push(cell);
    }
  }
  return cells;
}

function suggestionsFor(data, conflictKey, type, slotA, slotB, all, schoolId) {
  const config = configOf(data, schoolId);
  const rows = timeRows(config);
  const days = schoolDaysOf(config);
  const list = [];
  const add = (s) =>
    list.push({
      id: `sug-${conflictKey.replace(/[^A-Za-z0-9-]/g, '-')}-${list.length + 1}`,
      targetSlotId: null,
      newTeacherId: null,
      newRoomId: null,
      newDay: null,
      newSlotNumber: null,
      canAutoApply: true,
      ...s,
    });
  // The newer slot is the one to change; a locked slot is never moved.
  const target = slotB ?? slotA;
  const movable = [slotB, slotA].find((s) => s && !s.isLocked);
  if (movable && ['TEACHER_OVERLAP', 'ROOM_OVERLAP', 'CLASS_OVERLAP'].includes(type)) {
    const cells = freeCells(movable, all, rows, days);
    const sameDay = cells.filter((c) => c.day === movable.day);
    const otherDay = cells.filter((c) => c.day !== movable.day);
    for (const cell of [...sameDay.slice(0, 1), ...otherDay.slice(0, 1)]) {
      add({
        type: 'MOVE_SLOT',
        description: `Déplacer « ${lessonName(movable)} »${movable.className ? ` (${movable.className})` : ''} au ${DAY_LABELS[cell.day]}, créneau ${cell.slotNumber} (${cell.startTime}-${cell.endTime})`,
        targetSlotId: movable.id,
        impactScore: cell.day === movable.day ? 20 : 35,
        newDay: cell.day,
        newSlotNumber: cell.slotNumber,
      });
    }
  }
  if ((type === 'TEACHER_OVERLAP' || type === 'TEACHER_OVERLOAD') && target.subjectId) {
    const replacement = data.teachers.find(
      (t) =>
        t.id !== target.teacherId &&
        t.schoolId === schoolId &&
        t.status === 'ACTIF' &&
        teaches(data, t, target.subjectId) &&
        cellIsFree({ ...target, teacherId: t.id }, {}, all, ['teacherId']),
    );
    if (replacement) {
      add({
        type: 'CHANGE_TEACHER',
        description: `Confier « ${lessonName(target)} » à ${teacherNameOf(replacement)}`,
        targetSlotId: target.id,
        impactScore: 45,
        newTeacherId: replacement.id,
      });
    }
  }
  if (type === 'ROOM_OVERLAP' || type === 'ROOM_CAPACITY') {
    const needed = target.classId ? studentCount(data, target.classId) : 0;
    const room = area(data).rooms.find(
      (r) =>
        r.id !== target.roomId &&
        r.schoolId === schoolId &&
        r.isActive &&
        r.isAvailable &&
        (r.capacity ?? 0) >= needed &&
        cellIsFree({ ...target, roomId: r.id }, {}, all, ['roomId']),
    );
    if (room) {
      add({
        type: 'CHANGE_ROOM',
        description: `Utiliser la salle ${room.name}${room.capacity ? ` (${room.capacity} places)` : ''}`,
        targetSlotId: target.id,
        impactScore: 10,
        newRoomId: room.id,
      });
    }
  }
  return list;
}

/** Every conflict that the slots of one timetable hold now, each with a stable key. */
export function findConflicts(data, schedule) {
  const all = slotsOf(data, schedule.id).map((s) => withNames(data, s));
  const live = all.filter(counts);
  const found = [];
  const overlap = [
    ['teacherId', 'TEACHER_OVERLAP', (a) => `${a.teacherName} enseigne deux fois le ${when(a)}`],
    ['roomId', 'ROOM_OVERLAP', (a) => `La salle ${a.roomName} est occupée deux fois le ${when(a)}`],
    ['classId', 'CLASS_OVERLAP', (a) => `La classe ${a.className} a deux activités le ${when(a)}`],
  ];
  for (let i = 0; i < live.length; i += 1) {
    for (let j = i + 1; j < live.length; j += 1) {
      const [a, b] = [live[i], live[j]];
      if (!sameTime(a, b)) continue;
      for (const [field, type, message] of overlap) {
        if (!a[field] || a[field] !== b[field]) continue;
        const key = `${type}:${[a.id, b.id].sort().join(':')}`;
        found.push({
          key,
          type,
          severity: 'CRITICAL',
          slot1Id: a.id,
          slot2Id: b.id,
          message: message(a),
          details: `${lessonName(a)}${a.className ? ` (${a.className})` : ''} et ${lessonName(b)}${b.className ? ` (${b.className})` : ''}`,
          teacherId: field === 'teacherId' ? a.teacherId : null,
          teacherName: field === 'teacherId' ? a.teacherName : null,
          roomId: field === 'roomId' ? a.roomId : null,
          roomName: field === 'roomId' ? a.roomName : null,
          classId: field === 'classId' ? a.classId : null,
          className: field === 'classId' ? a.className : null,
          suggestions: suggestionsFor(data, key, type, a, b, all, schedule.schoolId),
        });
      }
    }
  }

  // Weekly load: with alternating weeks the heavier of week A and week B counts.
  const byTeacher = new Map();
  for (const s of live) {
    if (s.type !== 'COURS' || !s.teacherId) continue;
    const entry = byTeacher.get(s.teacherId) ?? { A: 0, B: 0, last: null };
    const minutes = timeToMinutes(s.endTime) - timeToMinutes(s.startTime);
    if (s.weekType !== 'B') entry.A += minutes;
    if (s.weekType !== 'A') entry.B += minutes;
    entry.last = s;
    byTeacher.set(s.teacherId, entry);
  }
  for (const [teacherId, entry] of byTeacher) {
    const teacher = data.teachers.find((t) => t.id === teacherId);
    const limit = Number(teacher?.maxHoursPerWeek) * 60;
    const load = Math.max(entry.A, entry.B);
    if (!(limit > 0) || load <= limit) continue;
    const key = `TEACHER_OVERLOAD:${teacherId}`;
    const hours = (m) => `${Math.round((m / 60) * 10) / 10} h`;
    found.push({
      key,
      type: 'TEACHER_OVERLOAD',
      severity: 'WARNING',
      slot1Id: entry.last.id,
      slot2Id: null,
      message: `${entry.last.teacherName} a ${hours(load)} de cours par semaine pour ${hours(limit)} au plus`,
      details: `Dépassement de ${hours(load - limit)}`,
      teacherId,
      teacherName: entry.last.teacherName,
      roomId: null,
      roomName: null,
      classId: null,
      className: null,
      suggestions: suggestionsFor(data, key, 'TEACHER_OVERLOAD', entry.last, null, all, schedule.schoolId),
    });
  }

  for (const s of live) {
    if (!s.roomId || !s.classId) continue;
    const room = area(data).rooms.find((r) => r.id === s.roomId);
    const pupils = studentCount(data, s.classId);
    if (!room || room.capacity == null || pupils <= room.capacity) continue;
    const key = `ROOM_CAPACITY:${s.id}:${s.roomId}`;
    found.push({
      key,
      type: 'ROOM_CAPACITY',
      severity: 'WARNING',
      slot1Id: s.id,
      slot2Id: null,
      message: `La salle ${s.roomName} (${room.capacity} places) est trop petite pour ${s.className} (${pupils} élèves)`,
      details: `${lessonName(s)}, ${when(s)}`,
      teacherId: null,
      teacherName: null,
      roomId: s.roomId,
      roomName: s.roomName,
      classId: s.classId,
      className: s.className,
      suggestions: suggestionsFor(data, key, 'ROOM_CAPACITY', s, null, all, schedule.schoolId),
    });
  }
  return found;
}

/**
 * Brings the recorded conflicts of a timetable up to date with its slots.
 * Returns the conflicts raised by this pass and every unresolved one.
 */
export function recordConflicts(data, schedule, now = new Date().toISOString()) {
  const found = new Map(findConflicts(data, schedule).map((c) => [c.key, c]));
  const recorded = area(data).conflicts.filter((c) => c.scheduleId === schedule.id && !c.closed);
  for (const conflict of recorded) {
    const current = found.get(conflict.key);
    if (current) {
      found.delete(conflict.key);
      if (!conflict.isResolved) {
        const { key: _key, ...fields } = current;
        Object.assign(conflict, fields);
      }
    } else {
      // Gone: it no longer stops a new one from being raised for the same slots.
      conflict.closed = true;
      if (!conflict.isResolved) {
        Object.assign(conflict, {
          isResolved: true,
          resolvedAt: now,
          resolvedBy: 'system',
          resolutionNote: 'Résolu automatiquement : le conflit ne se présente plus',
        });
      }
    }
  }
  const raised = [];
  for (const current of found.values()) {
    const conflict = {
      id: `cfl-${area(data).sequence.conflict++}`,
      scheduleId: schedule.id,
      ...current,
      isResolved: false,
      detectedAt: now,
      resolvedAt: null,
      resolvedBy: null,
      resolutionNote: null,
      closed: false,
    };
    area(data).conflicts.push(conflict);
    raised.push(conflict);
  }
  const open = area(data).conflicts.filter((c) => c.scheduleId === schedule.id && !c.isResolved);
  return { raised, open };
}

// ---------------------------------------------------------------------------
// Generation

const round1 = (x) => Math.round(x * 10) / 10;
const plural = (n, word, many = `${word}s`) => `${n} ${n > 1 ? many : word}`;

/**
 * Places the weekly hours of the chosen classes' subjects in free cells: a class,
 * a teacher and a room hold at most one lesson per cell. Course slots of those
 * classes are replaced, except the slots listed as locked; every other slot stays
 * and keeps its people busy.
 */
export function generate(data, schedule, options, userId) {
  const started = performance.now();
  const now = new Date().toISOString();
  const schoolId = schedule.schoolId;
  const classIds = [...new Set(options.classIds ?? [])];
  if (classIds.length === 0) throw badInput('Sélectionnez au moins une classe');
  const mode = options.mode ?? 'AUTO';
  if (mode !== 'AUTO') throw badInput(`Mode de génération inconnu : ${mode}`);
  const maxIterations = options.maxIterations ?? 1000;
  if (!Number.isInteger(maxIterations) || maxIterations < 1 || maxIterations > MAX_ITERATIONS_LIMIT) {
    throw badInput(
      `maxIterations doit être compris entre 1 et ${MAX_ITERATIONS_LIMIT.toLocaleString('fr-FR')}`,
    );
  }
  const classes = classIds.map((id) => {
    const klass = data.classes.find((c) => c.id === id && c.schoolId === schoolId);
    if (!klass) throw badInput(`Classe introuvable : ${id}`);
    return klass;
  });
  const optimizeBalance = options.optimizeBalance !== false;
  const keep = new Set(options.lockedSlotIds ?? []);
  const config = configOf(data, schoolId);
  const rows = timeRows(config);
  const days = schoolDaysOf(config);
  const messages = [];
  const improvements = [];

  const active = classes.filter((c) => c.isActive !== false);
  const inactive = classes.length - active.length;
  const planned = new Set(active.map((c) => c.id));

  // Work out what is asked before touching anything.
  const current = slotsOf(data, schedule.id);
  const kept = current.filter((s) => !(s.type === 'COURS' && planned.has(s.classId)) || keep.has(s.id));
  const preservedLocked = current.filter(
    (s) => keep.has(s.id) && s.type === 'COURS' && planned.has(s.classId),
  ).length;
  const lessons = [];
  const noTeacher = [];
  // Competences are read once per run; the least loaded competent, active teacher is chosen.
  let competences = null;
  const fallbackLoad = new Map();
  let substituted = 0;
  const competentTeacher = (subjectId, hours) => {
    competences ??= data.teachers
      .filter((t) => t.schoolId === schoolId && (t.status ?? 'ACTIF') === 'ACTIF')
      .map((t) => ({ teacher: t, subjects: new Set(teacherCompetences(data, t)) }));
    let best = null;
    for (const { teacher, subjects } of competences) {
      if (!subjects.has(subjectId)) continue;
      const load = fallbackLoad.get(teacher.id) ?? 0;
      if (!best || load < best.load) best = { teacher, load };
    }
    if (!best) return null;
    fallbackLoad.set(best.teacher.id, best.load + hours);
    return best.teacher;
  };
  let demand = 0;
  let classesWithoutHours = 0;
  let anyHours = false;
  for (const klass of active) {
    const own = data.classSubjects.filter((cs) => cs.classId === klass.id && Number(cs.hoursPerWeek) > 0);
    if (own.length === 0) classesWithoutHours += 1;
    for (const cs of own) {
      anyHours = true;
      const subject = data.subjects.find((s) => s.id === cs.subjectId);
      if (!subject) continue;
      const hours = Math.max(1, Math.round(Number(cs.hoursPerWeek)));
      const already = kept.filter(
        (s) => s.type === 'COURS' && s.classId === klass.id && s.subjectId === cs.subjectId && counts(s),
      ).length;
      const needed = Math.max(0, hours - already);
      demand += needed;
      if (needed === 0) continue;
      // Without an assigned teacher, one whose competences cover the subject takes it.
      const teacher =
        data.teachers.find((t) => t.id === cs.teacherId && t.schoolId === schoolId) ??
        competentTeacher(subject.id, needed);
      if (teacher && teacher.id !== cs.teacherId) substituted += 1;
      if (!teacher) {
        noTeacher.push({ klass, subject, count: needed });
        continue;
      }
      lessons.push({ klass, subject, teacher, count: needed });
    }
  }
  if (!anyHours) {
    throw badInput("Aucune matière avec un volume horaire n'est assignée aux classes sélectionnées");
  }

  area(data).slots = area(data).slots.filter((s) => s.scheduleId !== schedule.id || kept.includes(s));

  // Occupancy of each cell: "<id>|<day>|<row>".
  const busy = new Set();
  const mark = (slot, on) => {
    for (const id of [slot.classId, slot.teacherId, slot.roomId]) {
      if (!id) continue;
      const key = `${id}|${slot.day}|${slot.slotNumber}`;
      if (on) busy.add(key);
      else busy.delete(key);
    }
  };
  for (const s of kept) if (counts(s)) mark(s, true);
  const isFree = (id, day, n) => !id || !busy.has(`${id}|${day}|${n}`);

  const rooms = area(data).rooms.filter((r) => r.schoolId === schoolId && r.isActive && r.isAvailable);
  // A class keeps to the room it already has where it can.
  const homeRoom = new Map();
  for (const s of kept) {
    if (s.type === 'COURS' && s.classId && s.roomId && !homeRoom.has(s.classId))
      homeRoom.set(s.classId, s.roomId);
  }
  const pickRoom = (klass, day, n) => {
    const pupils = studentCount(data, klass.id);
    const fits = rooms.filter((r) => (r.capacity ?? Infinity) >= pupils && isFree(r.id, day, n));
    const home = fits.find((r) => r.id === homeRoom.get(klass.id));
    const homes = new Set(homeRoom.values());
    const room =
      home ??
      fits.find((r) => r.type === 'SALLE_CLASSE' && !homes.has(r.id)) ??
      fits.find((r) => r.type === 'SALLE_CLASSE') ??
      fits[0] ??
      null;
    if (room && !homeRoom.has(klass.id)) homeRoom.set(klass.id, room.id);
    return room;
  };

  const made = [];
  const perDay = new Map(); // "<classId>|<day>" -> lessons; "<classId>|<subjectId>|<day>" -> lessons
  const bump = (key, by) => perDay.set(key, (perDay.get(key) ?? 0) + by);
  const count = (key) => perDay.get(key) ?? 0;
  const tally = (slot, by) => {
    bump(`${slot.classId}|${slot.day}`, by);
    bump(`${slot.classId}|${slot.subjectId}|${slot.day}`, by);
  };
  for (const s of kept) if (s.type === 'COURS' && planned.has(s.classId) && counts(s)) tally(s, 1);

  const rowOf = new Map(rows.map((r) => [r.slotNumber, r]));
  const place = (lesson, day, n) => {
    const row = rowOf.get(n);
    const room = pickRoom(lesson.klass, day, n);
    const slot = {
      id: `slot-${area(data).sequence.slot++}`,
      scheduleId: schedule.id,
      day,
      slotNumber: n,
      startTime: row.startTime,
      endTime: row.endTime,
      type: 'COURS',
      status: 'ACTIF',
      classId: lesson.klass.id,
      className: lesson.klass.name,
      subjectId: lesson.subject.id,
      subjectName: lesson.subject.name,
      subjectCode: lesson.subject.code ?? null,
      teacherId: lesson.teacher.id,
      teacherName: teacherNameOf(lesson.teacher),
      roomId: room?.id ?? null,
      roomName: room?.name ?? null,
      weekType: 'BOTH',
      isLocked: false,
      color: SLOT_TYPE_COLORS.COURS,
      notes: null,
      createdBy: userId,
      createdAt: now,
      updatedAt: now,
      lesson,
    };
    made.push(slot);
    mark(slot, true);
    tally(slot, 1);
    return slot;
  };
  const unplace = (slot) => {
    made.splice(made.indexOf(slot), 1);
    mark(slot, false);
    tally(slot, -1);
  };

  // Best free cell for a lesson: spread a subject over the days, then the lightest
  // day, then the earliest row; without balancing, the first free cell.
  const bestCell = (lesson, except = null) => {
    const perDayCap = Math.ceil(lesson.count / days.length);
    let best = null;
    for (const day of days) {
      for (const row of rows) {
        const n = row.slotNumber;
        if (except && except.day === day && except.slotNumber === n) continue;
        if (!isFree(lesson.klass.id, day, n) || !isFree(lesson.teacher.id, day, n)) continue;
        if (!optimizeBalance) return { day, n };
        const same = count(`${lesson.klass.id}|${lesson.subject.id}|${day}`);
        const score =
          (same >= perDayCap ? 10_000 : 0) + same * 100 + count(`${lesson.klass.id}|${day}`) * 10 + n;
        if (!best || score < best.score) best = { day, n, score };
      }
    }
    return best;
  };

  // Hardest first: the busiest teachers, then the longest subjects.
  const teacherDemand = new Map();
  for (const l of lessons) teacherDemand.set(l.teacher.id, (teacherDemand.get(l.teacher.id) ?? 0) + l.count);
  lessons.sort(
    (a, b) => teacherDemand.get(b.teacher.id) - teacherDemand.get(a.teacher.id) || b.count - a.count,
  );

  let iterations = 0;
  let outOfIterations = false;
  const unplaced = [];
  for (const lesson of lessons) {
    let missing = 0;
    for (let k = 0; k < lesson.count; k += 1) {
      if (iterations >= maxIterations) {
        outOfIterations = true;
        missing += 1;
        continue;
      }
      iterations += 1;
      const cell = bestCell(lesson);
      if (cell) {
        place(lesson, cell.day, cell.n);
        continue;
      }
      // Repair: free a cell by moving one lesson generated in this run that blocks it.
      let repaired = false;
      for (const day of days) {
        for (const row of rows) {
          if (repaired || iterations >= maxIterations) break;
          const n = row.slotNumber;
          const blockers = made.filter(
            (s) =>
              s.day === day &&
              s.slotNumber === n &&
              (s.classId === lesson.klass.id || s.teacherId === lesson.teacher.id),
          );
          if (blockers.length !== 1) continue;
          const [blocker] = blockers;
          const others = [lesson.klass.id, lesson.teacher.id].filter(
            (id) => id !== blocker.classId && id !== blocker.teacherId,
          );
          if (!others.every((id) => isFree(id, day, n))) continue;
          iterations += 1;
          unplace(blocker);
          const elsewhere = bestCell(blocker.lesson, { day, slotNumber: n });
          if (elsewhere) {
            place(blocker.lesson, elsewhere.day, elsewhere.n);
            if (isFree(lesson.klass.id, day, n) && isFree(lesson.teacher.id, day, n)) {
              place(lesson, day, n);
              repaired = true;
              continue;
            }
            unplace(made[made.length - 1]);
          }
          made.push(blocker);
          mark(blocker, true);
          tally(blocker, 1);
        }
      }
      if (!repaired) missing += 1;
    }
    if (missing > 0) unplaced.push({ lesson, missing });
  }

  for (const slot of made) delete slot.lesson;
  area(data).slots.push(...made);
  const skippedNoTeacher = noTeacher.reduce((n, x) => n + x.count, 0);
  const skippedUnplaced = unplaced.reduce((n, x) => n + x.missing, 0);
  const slotsSkipped = skippedNoTeacher + skippedUnplaced;

  schedule.version += 1;
  schedule.updatedAt = now;
  const { open } = recordConflicts(data, schedule, now);
  const critical = open.filter((c) => c.severity === 'CRITICAL').length;
  const warnings = open.length - critical;

  // Quality: placed share, spread of each subject over the days, compact days,
  // less for each remaining conflict.
  const placement = demand > 0 ? made.length / demand : 1;
  const lessonsPlaced = lessons.filter((l) =>
    made.some((s) => s.subjectId === l.subject.id && s.classId === l.klass.id),
  );
  const spreadOk = lessonsPlaced.filter((l) => {
    const cap = Math.ceil(l.count / days.length);
    return days.every((d) => count(`${l.klass.id}|${l.subject.id}|${d}`) <= cap);
  }).length;
  const spread = lessonsPlaced.length > 0 ? spreadOk / lessonsPlaced.length : 1;
  let holes = 0;
  for (const klass of active) {
    for (const day of days) {
      const taken = rows.map((r) => r.slotNumber).filter((n) => busy.has(`${klass.id}|${day}|${n}`));
      if (taken.length > 1) holes += taken[taken.length - 1] - taken[0] + 1 - taken.length;
    }
  }
  const compact = made.length > 0 ? Math.max(0, 1 - holes / made.length) : 1;
  const penalty = Math.min(1, 0.15 * critical + 0.05 * warnings);
  const qualityScore = round1(100 * (0.6 * placement + 0.25 * spread + 0.15 * compact) * (1 - penalty));
  schedule.qualityScore = qualityScore;

  const withClasses = new Set(made.map((s) => s.classId)).size;
  messages.push({
    type: 'info',
    message: `${plural(made.length, 'créneau placé', 'créneaux placés')} pour ${plural(withClasses, 'classe')}`,
  });
  if (preservedLocked > 0) {
    messages.push({
      type: 'info',
      message: `${plural(preservedLocked, 'créneau verrouillé conservé', 'créneaux verrouillés conservés')}`,
    });
  }
  if (inactive > 0) {
    messages.push({
      type: 'info',
      message: `${plural(inactive, 'classe inactive ignorée', 'classes inactives ignorées')}`,
    });
  }
  if (classesWithoutHours > 0) {
    messages.push({
      type: 'info',
      message: `${plural(classesWithoutHours, 'classe', 'classes')} sans matière à planifier`,
    });
  }
  if (substituted > 0) {
    messages.push({
      type: 'info',
      message: `${plural(substituted, 'matière confiée', 'matières confiées')} à un enseignant compétent, faute d'enseignant assigné`,
    });
  }
  if (noTeacher.length > 0) {
    const names = noTeacher.slice(0, 3).map((x) => `${x.subject.name} (${x.klass.name})`);
    messages.push({
      type: 'warning',
      message: `${plural(noTeacher.length, 'matière', 'matières')} sans enseignant assigné ni compétent (${skippedNoTeacher} h non placées) : ${names.join(', ')}${noTeacher.length > 3 ? '…' : ''}`,
    });
    improvements.push(
      "Assignez un enseignant aux matières des classes qui n'en ont pas pour placer leurs heures",
    );
  }
  for (const { lesson, missing } of unplaced) {
    messages.push({
      type: 'warning',
      message: `${missing} h de ${lesson.subject.name} (${lesson.klass.name}) sans place libre : la classe ou ${teacherNameOf(lesson.teacher)} est déjà occupé(e)`,
    });
  }
  if (outOfIterations) {
    messages.push({
      type: 'warning',
      message: `Limite de ${maxIterations.toLocaleString('fr-FR')} itérations atteinte avant la fin du placement`,
    });
    improvements.push("Augmentez le nombre d'itérations maximum dans les options avancées");
  } else if (skippedUnplaced > 0) {
    improvements.push(
      'Ajoutez des créneaux à la journée ou répartissez les matières chargées entre plusieurs enseignants',
    );
  }
  if (critical > 0) {
    messages.push({
      type: 'error',
      message: `${plural(critical, 'conflit critique subsiste', 'conflits critiques subsistent')} parmi les créneaux conservés`,
    });
    improvements.push('Résolvez les conflits restants depuis le bandeau des conflits critiques');
  }
  const withoutRoom = made.filter((s) => !s.roomId).length;
  if (withoutRoom > 0) {
    improvements.push(
      `${plural(withoutRoom, 'créneau placé', 'créneaux placés')} sans salle : ajoutez ou libérez des salles`,
    );
  }
  if (!optimizeBalance && made.length > 0) {
    improvements.push("Activez l'optimisation de l'équilibre pour mieux répartir les cours sur la semaine");
  }

  return {
    success: slotsSkipped === 0 && open.length === 0,
    scheduleId: schedule.id,
    slotsGenerated: made.length,
    slotsSkipped,
    qualityScore,
    conflicts: open,
    generationTime: Math.round(performance.now() - started),
    iterations,
    messages,
    improvements,
  };
}

// ---------------------------------------------------------------------------
// Demo data

const room = (id, name, code, building, floor, type, capacity, equipment = {}, extra = {}) => ({
  id,
  schoolId: 'sch-lumiere',
  name,
  code,
  building,
  floor,
  type,
  capacity,
  hasProjector: equipment.projector === true,
  hasComputers: equipment.computers === true,
  hasWhiteboard: equipment.whiteboard !== false,
  hasAirConditioning: equipment.air === true,
  isActive: true,
  isAvailable: true,
  createdAt: created,
  updatedAt: created,
  ...extra,
});

export function seed(data) {
  const schoolId = data.school.id;
  const rooms = [
    room('room-101', 'Salle 101', 'S101', 'Bâtiment A', 1, 'SALLE_CLASSE', 45),
    room('room-102', 'Salle 102', 'S102', 'Bâtiment A', 1, 'SALLE_CLASSE', 45),
    room('room-103', 'Salle 103', 'S103', 'Bâtiment A', 1, 'SALLE_CLASSE', 40),
    room('room-labo', 'Laboratoire de physique', 'LAB1', 'Bâtiment B', 0, 'LABORATOIRE', 30, {
      projector: true,
    }),
    room('room-info', 'Salle informatique', 'INFO', 'Bâtiment B', 1, 'SALLE_INFORMATIQUE', 25, {
      projector: true,
      computers: true,
      air: true,
    }),
    room('room-poly', 'Salle polyvalente', 'POLY', 'Bâtiment C', 0, 'SALLE_POLYVALENTE', 120, {
      projector: true,
    }),
    room(
      'room-201',
      'Salle 201',
      'S201',
      'Bâtiment A',
      2,
      'SALLE_CLASSE',
      40,
      {},
      {
        isActive: false,
        isAvailable: false,
      },
    ),
  ];
  const timeConfig = {
    id: 'tcfg-lumiere',
    schoolId,
    startTime: '07:30',
    endTime: '16:50',
    courseDuration: 50,
    breakBetweenCourses: 10,
    morningBreak: { start: '10:20', end: '10:30' },
    lunchBreak: { start: '12:30', end: '14:00' },
    afternoonBreak: null,
    schoolDays: ['LUNDI', 'MARDI', 'MERCREDI', 'JEUDI', 'VENDREDI'],
    hasAlternatingWeeks: true,
    currentWeekType: 'A',
    slotsPerDay: 8,
    cycleConfigs: {},
    createdAt: created,
    updatedAt: created,
  };
  const schedule = {
    id: 'edt-2024',
    schoolId,
    name: 'EDT 2024-2025',
    academicYearId: 'ay-2024',
    periodId: null,
    type: 'GLOBAL',
    classId: null,
    teacherId: null,
    roomId: null,
    status: 'BROUILLON',
    version: 1,
    validFrom: '2024-09-02T00:00:00.000Z',
    validUntil: '2025-07-02T00:00:00.000Z',
    qualityScore: null,
    createdBy: 'usr-admin',
    publishedAt: null,
    createdAt: created,
    updatedAt: created,
  };
  data.timetable = {
    rooms,
    timeConfig,
    schedules: [schedule],
    slots: [],
    conflicts: [],
    sequence: { schedule: 1, slot: 1, conflict: 1 },
  };
  const rows = timeRows(timeConfig);
  const slot = (day, n, type, classId, subjectId, teacherId, roomId, extra = {}) => {
    const id = `slot-${data.timetable.sequence.slot++}`;
    data.timetable.slots.push(
      withNames(data, {
        id,
        scheduleId: schedule.id,
        day,
        slotNumber: n,
        startTime: rows[n - 1].startTime,
        endTime: rows[n - 1].endTime,
        type,
        status: 'ACTIF',
        classId,
        subjectId,
        teacherId,
        roomId,
        weekType: 'BOTH',
        isLocked: false,
        color: SLOT_TYPE_COLORS[type],
        notes: null,
        createdBy: 'usr-admin',
        createdAt: created,
        updatedAt: created,
        ...extra,
      }),
    );
  };
  // 7ème EB A in Salle 101; 1ère Humanités Scientifique in the laboratory;
  // 6ème Primaire A in Salle 102. Mme Tshibanda is booked twice on Tuesday, 2nd hour.
  slot('LUNDI', 1, 'COURS', 'cls-7a', 'sub-math', 'tch-1', 'room-101');
  slot('LUNDI', 2, 'COURS', 'cls-7a', 'sub-fr', 'tch-2', 'room-101');
  slot('MARDI', 1, 'COURS', 'cls-7a', 'sub-math', 'tch-1', 'room-101', { isLocked: true });
  slot('MARDI', 2, 'COURS', 'cls-7a', 'sub-fr', 'tch-2', 'room-101');
  slot('MERCREDI', 3, 'COURS', 'cls-7a', 'sub-math', 'tch-1', 'room-101', { weekType: 'A' });
  slot('JEUDI', 1, 'COURS', 'cls-7a', 'sub-fr', 'tch-2', 'room-101', {
    status: 'ANNULE',
    notes: 'Enseignante en formation',
  });
  slot('JEUDI', 3, 'EXAMEN', 'cls-7a', 'sub-math', 'tch-1', 'room-101', { notes: 'Interrogation écrite' });
  slot('LUNDI', 3, 'COURS', 'cls-h1s', 'sub-phys', 'tch-3', 'room-labo');
  slot('MERCREDI', 1, 'COURS', 'cls-h1s', 'sub-phys', 'tch-3', 'room-labo');
  slot('LUNDI', 4, 'COURS', 'cls-p6a', 'sub-fr', 'tch-2', 'room-102');
  slot('MARDI', 2, 'COURS', 'cls-p6a', 'sub-fr', 'tch-2', 'room-102');
  slot('VENDREDI', 7, 'REUNION', null, null, 'tch-1', 'room-poly', { notes: 'Conseil pédagogique' });
  recordConflicts(data, schedule, created);
}

// ---------------------------------------------------------------------------
// Resolvers

const optionalText = (value) => (typeof value === 'string' && value.trim() !== '' ? value.trim() : null);

export function createResolvers(service) {
  const db = () => service.state.data;
  const requireUser = (ctx) => {
    if (!ctx.user) throw unauthenticated();
    return ctx.user;
  };
  const findSchedule = (user, id) => {
    const schedule = area(db()).schedules.find((s) => s.id === id && s.schoolId === user.schoolId);
    if (!schedule) throw notFound('Emploi du temps introuvable');
    return schedule;
  };
  const findSlot = (user, id) => {
    const slot = area(db()).slots.find((s) => s.id === id);
    if (!slot) throw notFound('Créneau introuvable');
    const schedule = area(db()).schedules.find((s) => s.id === slot.scheduleId);
    if (schedule?.schoolId !== user.schoolId) throw notFound('Créneau introuvable');
    return { slot, schedule };
  };
  const rowFor = (user, day, slotNumber) => {
    if (!WEEK_DAYS.includes(day)) throw badInput(`Jour inconnu : ${day}`);
    const rows = timeRows(configOf(db(), user.schoolId));
    const row = rows.find((r) => r.slotNumber === slotNumber);
    if (!row) throw badInput(`Le créneau ${slotNumber} n'existe pas (1 à ${rows.length})`);
    return row;
  };
  const inSchool = (list, id, user) => list.find((x) => x.id === id && x.schoolId === user.schoolId);
  const refs = [
    ['classId', () => db().classes, 'Classe introuvable'],
    ['subjectId', () => db().subjects, 'Matière introuvable'],
    ['teacherId', () => db().teachers, 'Enseignant introuvable'],
    ['roomId', () => area(db()).rooms, 'Salle introuvable'],
  ];
  /** Checks a slot's kind and people once the input has been applied to it. */
  const checkSlot = (user, slot) => {
    if (!SLOT_TYPES.includes(slot.type)) throw badInput(`Type de créneau inconnu : ${slot.type}`);
    if (!WEEK_TYPES.includes(slot.weekType)) throw badInput(`Type de semaine inconnu : ${slot.weekType}`);
    for (const [field, list, message] of refs) {
      if (slot[field] && !inSchool(list(), slot[field], user)) throw badInput(`${message} : ${slot[field]}`);
    }
    if (slot.type === 'COURS') {
      if (!slot.classId) throw badInput('La classe est requise');
      if (!slot.subjectId) throw badInput('La matière est requise');
      if (!slot.teacherId) throw badInput("L'enseignant est requis");
    }
    if (slot.notes && slot.notes.length > NOTES_MAX) {
      throw badInput(`Les notes dépassent ${NOTES_MAX} caractères`);
    }
  };
  /** Stores a written slot, records the timetable's conflicts and answers the write. */
  const written = (schedule, slot, now) => {
    schedule.version += 1;
    schedule.updatedAt = now;
    const { raised } = recordConflicts(db(), schedule, now);
    return { slot, newConflicts: raised };
  };

  // A timetable's slots name their class, subject, teacher and room: one lookup per query.
  const memo = createQueryMemo();
  const named = (slot) =>
    withNames(db(), slot, memo.active ? memo.remembered('byId', () => recordsById(db())) : null);

  const resolvers = {
    Query: {
      timeConfig: (_s, _a, ctx) => configOf(db(), requireUser(ctx).schoolId),
      rooms: (_s, _a, ctx) => {
        const user = requireUser(ctx);
        return area(db()).rooms.filter((r) => r.schoolId === user.schoolId);
      },
      schedules: (_s, { academicYearId }, ctx) => {
        const user = requireUser(ctx);
        return area(db()).schedules.filter(
          (s) => s.schoolId === user.schoolId && (!academicYearId || s.academicYearId === academicYearId),
        );
      },
      scheduleSlots: (_s, { scheduleId, filter }, ctx) => {
        const user = requireUser(ctx);
        const schedule = findSchedule(user, scheduleId);
        const f = filter ?? {};
        return slotsOf(db(), schedule.id).filter(
          (s) =>
            (!f.day || s.day === f.day) &&
            (!f.classId || s.classId === f.classId) &&
            (!f.teacherId || s.teacherId === f.teacherId) &&
            (!f.roomId || s.roomId === f.roomId) &&
            (!f.type || s.type === f.type) &&
            (!f.weekType || s.weekType === f.weekType || s.weekType === 'BOTH'),
        );
      },
      scheduleConflicts: (_s, { scheduleId, isResolved, severity }, ctx) => {
        const user = requireUser(ctx);
        const schedule = findSchedule(user, scheduleId);
        return area(db()).conflicts.filter(
          (c) =>
            c.scheduleId === schedule.id &&
            (isResolved == null || c.isResolved === isResolved) &&
            (!severity || c.severity === severity),
        );
      },
    },
    Mutation: {
      createSchedule: (_s, { input }, ctx) => {
        const user = requireUser(ctx);
        const name = optionalText(input.name);
        if (!name) throw badInput("Le nom de l'emploi du temps est requis");
        if (name.length > 120) throw badInput('Le nom ne doit pas dépasser 120 caractères');
        if (!SCHEDULE_TYPES.includes(input.type))
          throw badInput(`Type d'emploi du temps inconnu : ${input.type}`);
        const year = db().academicYears.find(
          (y) => y.id === input.academicYearId && y.schoolId === user.schoolId,
        );
        if (!year) throw badInput(`Année scolaire introuvable : ${input.academicYearId}`);
        const date = (value, label) => {
          if (value == null) return null;
          const d = new Date(value);
          if (Number.isNaN(d.getTime())) throw badInput(`${label} n'est pas une date valide : ${value}`);
          return d.toISOString();
        };
        const validFrom = date(input.validFrom, 'validFrom');
        const validUntil = date(input.validUntil, 'validUntil');
        if (validFrom && validUntil && validUntil < validFrom) {
          throw badInput('La fin de validité précède son début');
        }
        for (const [field, list, message] of [refs[0], refs[2], refs[3]]) {
          if (input[field] && !inSchool(list(), input[field], user))
            throw badInput(`${message} : ${input[field]}`);
        }
        const now = new Date().toISOString();
        const schedule = {
          id: `edt-n-${area(db()).sequence.schedule++}`,
          schoolId: user.schoolId,
          name,
          academicYearId: year.id,
          periodId: optionalText(input.periodId),
          type: input.type,
          classId: optionalText(input.classId),
          teacherId: optionalText(input.teacherId),
          roomId: optionalText(input.roomId),
          status: 'BROUILLON',
          version: 1,
          validFrom,
          validUntil,
          qualityScore: null,
          createdBy: user.id,
          publishedAt: null,
          createdAt: now,
          updatedAt: now,
        };
        area(db()).schedules.push(schedule);
        return schedule;
      },
      createSlot: (_s, { scheduleId, input }, ctx) => {
        const user = requireUser(ctx);
        const schedule = findSchedule(user, scheduleId);
        const row = rowFor(user, input.day, input.slotNumber);
        const now = new Date().toISOString();
        const type = input.type ?? 'COURS';
        const slot = {
          id: `slot-${area(db()).sequence.slot++}`,
          scheduleId: schedule.id,
          day: input.day,
          slotNumber: row.slotNumber,
          startTime: row.startTime,
          endTime: row.endTime,
          type,
          status: 'ACTIF',
          classId: optionalText(input.classId),
          subjectId: optionalText(input.subjectId),
          teacherId: optionalText(input.teacherId),
          roomId: optionalText(input.roomId),
          weekType: input.weekType ?? 'BOTH',
          isLocked: false,
          color: SLOT_TYPE_COLORS[type] ?? null,
          notes: optionalText(input.notes),
          createdBy: user.id,
          createdAt: now,
          updatedAt: now,
        };
        checkSlot(user, slot);
        const stored = withNames(db(), slot);
        area(db()).slots.push(stored);
        return written(schedule, stored, now);
      },
      updateSlot: (_s, { id, input }, ctx) => {
        const user = requireUser(ctx);
        const { slot, schedule } = findSlot(user, id);
        const next = { ...slot };
        for (const field of ['classId', 'subjectId', 'teacherId', 'roomId', 'notes']) {
          if (field in input) next[field] = optionalText(input[field]);
        }
        for (const field of ['type', 'weekType']) {
          if (input[field] != null) next[field] = input[field];
        }
        checkSlot(user, next);
        const now = new Date().toISOString();
        Object.assign(slot, withNames(db(), next), { color: SLOT_TYPE_COLORS[next.type], updatedAt: now });
        return written(schedule, slot, now);
      },
      moveSlot: (_s, { id, input }, ctx) => {
        const user = requireUser(ctx);
        const { slot, schedule } = findSlot(user, id);
        const row = rowFor(user, input.newDay, input.newSlotNumber);
        if (slot.isLocked)
          throw badInput('Ce créneau est verrouillé : déverrouillez-le avant de le déplacer');
        if (slot.day === input.newDay && slot.slotNumber === row.slotNumber)
          return { slot, newConflicts: [] };
        const now = new Date().toISOString();
        Object.assign(slot, {
          day: input.newDay,
          slotNumber: row.slotNumber,
          startTime: row.startTime,
          endTime: row.endTime,
          updatedAt: now,
        });
        return written(schedule, slot, now);
      },
      deleteSlot: (_s, { id }, ctx) => {
        const user = requireUser(ctx);
        const { slot, schedule } = findSlot(user, id);
        area(db()).slots = area(db()).slots.filter((s) => s !== slot);
        written(schedule, slot, new Date().toISOString());
        return true;
      },
      lockSlot: (_s, { id, isLocked }, ctx) => {
        const user = requireUser(ctx);
        const { slot, schedule } = findSlot(user, id);
        if (slot.isLocked !== isLocked) {
          const now = new Date().toISOString();
          slot.isLocked = isLocked;
          slot.updatedAt = now;
          schedule.updatedAt = now;
          // Suggestions never move a locked slot: bring them up to date.
          recordConflicts(db(), schedule, now);
        }
        return slot;
      },
      detectAllConflicts: (_s, { scheduleId }, ctx) => {
        const user = requireUser(ctx);
        const schedule = findSchedule(user, scheduleId);
        return recordConflicts(db(), schedule).open;
      },
      resolveConflict: (_s, { id, resolutionNote }, ctx) => {
        const user = requireUser(ctx);
        const conflict = area(db()).conflicts.find((c) => c.id === id);
        if (!conflict) throw notFound('Conflit introuvable');
        findSchedule(user, conflict.scheduleId);
        const note = optionalText(resolutionNote);
        if (note && note.length > NOTES_MAX) throw badInput(`La note dépasse ${NOTES_MAX} caractères`);
        // Also after the change that settled it was applied (which closed it already):
        // the user's note and name are what the record keeps.
        Object.assign(conflict, {
          isResolved: true,
          resolvedAt: new Date().toISOString(),
          resolvedBy: user.id,
          resolutionNote: note,
        });
        return conflict;
      },
      generateSchedule: (_s, { scheduleId, options }, ctx) => {
        const user = requireUser(ctx);
        const schedule = findSchedule(user, scheduleId);
        return generate(db(), schedule, options, user.id);
      },
    },
    ScheduleModel: {
      conflictsCount: (s) =>
        area(db()).conflicts.filter((c) => c.scheduleId === s.id && !c.isResolved).length,
    },
    ScheduleSlotModel: {
      className: (s) => named(s).className,
      subjectName: (s) => named(s).subjectName,
      subjectCode: (s) => named(s).subjectCode,
      teacherName: (s) => named(s).teacherName,
      roomName: (s) => named(s).roomName,
    },
  };
  return withinQueries(memo, resolvers, ['ScheduleSlotModel']);
}
