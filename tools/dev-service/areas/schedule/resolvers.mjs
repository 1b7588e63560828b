// The area's queries and mutations, each checking its input before it writes.
import { badInput, unauthenticated } from '../../resolvers.mjs';
import { createQueryMemo, withinQueries } from '../queryMemo.mjs';
import { recordConflicts } from './conflicts.mjs';
import { generate } from './generation.mjs';
import {
  NOTES_MAX,
  SCHEDULE_TYPES,
  SLOT_TYPES,
  SLOT_TYPE_COLORS,
  WEEK_DAYS,
  WEEK_TYPES,
  area,
  configOf,
  notFound,
  recordsById,
  slotsOf,
  timeRows,
  withNames,
} from './records.mjs';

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
