import { validate } from 'graphql';
import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import * as scheduleOps from '../../../web/operations/schedule/api/scheduleOperations.ts';
import { GET_CURRENT_ACADEMIC_YEAR } from '../../../web/app/graphql/operations/calendar.ts';
import { GET_CLASSES, GET_SUBJECTS } from '../../../web/app/graphql/operations/classes.ts';
import { GET_TEACHERS } from '../../../web/app/graphql/operations/people.ts';
import {
  bearerFor,
  dataOf,
  errorOf,
  operationsByName,
  postDocument,
  SCHOOL_ID,
  signIn,
  startDevService,
} from '../testSupport.mjs';
import { timeRows } from './schedule.mjs';

const SECRET = 'schedule-area-test-secret-long-enough-000000000';
const SCHEDULE_ID = 'edt-2024';

const OPERATIONS = operationsByName([
  scheduleOps,
  { GET_CLASSES, GET_SUBJECTS, GET_TEACHERS, GET_CURRENT_ACADEMIC_YEAR },
]);

let dev;
let base = '';
let close;
let token = '';

async function send(operationName, variables = {}, authorization = `Bearer ${token}`) {
  const doc = OPERATIONS[operationName];
  if (!doc) throw new Error(`No web document for ${operationName}`);
  return postDocument(base, { operationName, query: doc, variables, authorization });
}
/** The root field's value of an answer that must carry no error. */
const ok = async (operationName, variables) => dataOf(await send(operationName, variables), operationName);
/** The first error of an answer that must fail. */
const refused = async (operationName, variables, authorization) =>
  errorOf(await send(operationName, variables, authorization), operationName);

const state = () => dev.service.state.data;
const timetable = () => state().timetable;
const otherSchoolToken = () =>
  bearerFor(SECRET, { sub: 'usr-admin', schoolId: 'sch-autre', role: 'SCHOOL_ADMIN' });

// A slot as the slot editor sends it.
const course = (extra = {}) => ({
  day: 'SAMEDI',
  slotNumber: 1,
  type: 'COURS',
  classId: 'cls-h1s',
  subjectId: 'sub-phys',
  teacherId: 'tch-3',
  roomId: 'room-labo',
  weekType: 'BOTH',
  notes: null,
  ...extra,
});
const createSlot = (input) => ok('CreateSlot', { scheduleId: SCHEDULE_ID, input: course(input) });
const openConflicts = () => ok('GetScheduleConflicts', { scheduleId: SCHEDULE_ID, isResolved: false });
const slots = () => ok('GetScheduleSlots', { scheduleId: SCHEDULE_ID });

/** Pairs of live slots that hold one teacher, room or class at the same time. */
function doubleBookings(list) {
  const found = [];
  const live = list.filter((s) => s.status !== 'ANNULE');
  for (let i = 0; i < live.length; i += 1) {
    for (let j = i + 1; j < live.length; j += 1) {
      const [a, b] = [live[i], live[j]];
      const weeks = a.weekType === 'BOTH' || b.weekType === 'BOTH' || a.weekType === b.weekType;
      if (a.day !== b.day || a.slotNumber !== b.slotNumber || !weeks) continue;
      for (const key of ['teacherId', 'roomId', 'classId'])
        if (a[key] && a[key] === b[key]) found.push(`${key} ${a[key]} ${a.day}-${a.slotNumber}`);
    }
  }
  return found;
}
const coursesOf = (list, classId, subjectId) =>
  list.filter((s) => s.type === 'COURS' && s.classId === classId && s.subjectId === subjectId);

beforeAll(async () => {
  ({ dev, base, close } = await startDevService({ secret: SECRET }));
});
afterAll(() => close());
beforeEach(async () => {
  dev.service.reset();
  token = await signIn(base);
});

describe('the timetable documents of the interface', () => {
  it('fit the schema, fragments included', () => {
    for (const expected of [
      'GetTimeConfig',
      'GetSchedules',
      'GetScheduleSlots',
      'GetScheduleConflicts',
      'GetRooms',
      'CreateSchedule',
      'MoveSlot',
      'CreateSlot',
      'UpdateSlot',
      'DeleteSlot',
      'LockSlot',
      'DetectAllConflicts',
      'ResolveConflict',
      'GenerateSchedule',
    ])
      expect(Object.keys(OPERATIONS)).toContain(expected);
    for (const [name, doc] of Object.entries(OPERATIONS)) expect(validate(dev.schema, doc), name).toEqual([]);
  });

  it.each([
    ['GetClasses', { schoolId: SCHOOL_ID }],
    ['GetSubjects', {}],
    ['GetTeachers', { filter: { schoolId: SCHOOL_ID, status: 'ACTIF', take: 100 } }],
    ['GetCurrentAcademicYear', { schoolId: SCHOOL_ID }],
    ['GetRooms', {}],
    ['GetTimeConfig', {}],
    ['GetSchedules', {}],
    ['GetScheduleSlots', { scheduleId: SCHEDULE_ID }],
    ['GetScheduleConflicts', { scheduleId: SCHEDULE_ID, isResolved: false }],
  ])('%s answers the page’s variables', async (operationName, variables) => {
    const { status, data, errors } = await send(operationName, variables);
    expect(status).toBe(200);
    expect(errors).toBeUndefined();
    expect(Object.values(data)[0]).not.toBeNull();
  });

  it.each(['GetRooms', 'GetTimeConfig', 'GetSchedules'])('%s needs a session', async (operationName) => {
    expect((await refused(operationName, {}, null)).code).toBe('UNAUTHENTICATED');
  });

  it('serves demo data that the page can draw', async () => {
    const config = await ok('GetTimeConfig');
    // The time configuration gives the grid's default rows.
    expect(timeRows(config).map((r) => `${r.startTime}-${r.endTime}`)).toEqual([
      '07:30-08:20',
      '08:30-09:20',
      '09:30-10:20',
      '10:30-11:20',
      '11:30-12:20',
      '14:00-14:50',
      '15:00-15:50',
      '16:00-16:50',
    ]);
    const rooms = await ok('GetRooms');
    expect(rooms.some((r) => !r.isActive)).toBe(true);
    const [schedule] = await ok('GetSchedules');
    expect(schedule).toMatchObject({ id: SCHEDULE_ID, name: 'EDT 2024-2025', conflictsCount: 1 });
    const list = await slots();
    const classIds = new Set(state().classes.map((c) => c.id));
    for (const s of list) {
      expect(classIds.has(s.classId) || s.classId === null).toBe(true);
      expect(s.startTime).toBe(timeRows(config)[s.slotNumber - 1].startTime);
    }
    expect(list.find((s) => s.isLocked)).toBeDefined();
    expect(list.find((s) => s.status === 'ANNULE')).toBeDefined();
    expect(list.find((s) => s.weekType === 'A')).toBeDefined();
    const [conflict] = await openConflicts();
    expect(conflict).toMatchObject({ type: 'TEACHER_OVERLAP', severity: 'CRITICAL', teacherId: 'tch-2' });
    expect(conflict.message).toContain('Tshibanda Marie-Claire');
    expect(conflict.suggestions.length).toBeGreaterThan(0);
  });

  it('answers the page’s writes in order: timetable, slot, edit, move, lock, detection, resolution, generation, deletion', async () => {
    const year = await ok('GetCurrentAcademicYear', { schoolId: SCHOOL_ID });
    const schedule = await ok('CreateSchedule', {
      input: { name: `EDT ${year.name}`, academicYearId: year.id, type: 'GLOBAL', validFrom: year.startDate },
    });
    expect(schedule).toMatchObject({ name: 'EDT 2024-2025', type: 'GLOBAL', version: 1, conflictsCount: 0 });
    expect((await ok('GetSchedules')).map((s) => s.id)).toEqual([SCHEDULE_ID, schedule.id]);

    const created = await ok('CreateSlot', { scheduleId: schedule.id, input: course({ day: 'LUNDI' }) });
    expect(created.slot).toMatchObject({ scheduleId: schedule.id, className: '1ère Humanités Scientifique' });
    const id = created.slot.id;
    await ok('UpdateSlot', {
      id,
      input: { ...course(), day: undefined, slotNumber: undefined, notes: 'Labo' },
    });
    await ok('MoveSlot', { id, input: { newDay: 'MARDI', newSlotNumber: 2 } });
    expect(await ok('LockSlot', { id, isLocked: true })).toMatchObject({ id, isLocked: true });
    expect(await ok('DetectAllConflicts', { scheduleId: schedule.id })).toEqual([]);
    const [seeded] = await openConflicts();
    expect(await ok('ResolveConflict', { id: seeded.id, resolutionNote: 'Ignoré' })).toMatchObject({
      isResolved: true,
      resolutionNote: 'Ignoré',
      resolvedBy: 'usr-admin',
    });
    const generated = await ok('GenerateSchedule', {
      scheduleId: schedule.id,
      options: {
        classIds: ['cls-h1s'],
        mode: 'AUTO',
        optimizeBalance: true,
        lockedSlotIds: [id],
        maxIterations: 1000,
      },
    });
    expect(generated).toMatchObject({ success: true, slotsGenerated: 2, slotsSkipped: 0, conflicts: [] });
    expect(await ok('DeleteSlot', { id })).toBe(true);
    expect((await ok('GetScheduleSlots', { scheduleId: schedule.id })).map((s) => s.id)).not.toContain(id);
  });
});

describe('conflicts', () => {
  // Each case adds one slot beside the seed; the seed's 7ème EB A takes Salle 101 on
  // Monday, 1st hour (Mukendi) and its cancelled French lesson sits on Thursday, 1st hour.
  it.each([
    [
      'the same teacher',
      { day: 'LUNDI', slotNumber: 1, teacherId: 'tch-1', subjectId: 'sub-math' },
      ['TEACHER_OVERLAP'],
    ],
    ['the same room', { day: 'LUNDI', slotNumber: 1, roomId: 'room-101' }, ['ROOM_OVERLAP']],
    ['the same class', { day: 'LUNDI', slotNumber: 1, classId: 'cls-7a', roomId: null }, ['CLASS_OVERLAP']],
    [
      'the same teacher, room and class',
      {
        day: 'LUNDI',
        slotNumber: 1,
        classId: 'cls-7a',
        subjectId: 'sub-math',
        teacherId: 'tch-1',
        roomId: 'room-101',
      },
      ['TEACHER_OVERLAP', 'ROOM_OVERLAP', 'CLASS_OVERLAP'],
    ],
    ['the next row', { day: 'LUNDI', slotNumber: 5, roomId: 'room-101', teacherId: 'tch-1' }, []],
    [
      'week B beside a week-A slot',
      { day: 'MERCREDI', slotNumber: 3, teacherId: 'tch-1', weekType: 'B' },
      [],
    ],
    [
      'week A beside a week-A slot',
      { day: 'MERCREDI', slotNumber: 3, teacherId: 'tch-1', weekType: 'A' },
      ['TEACHER_OVERLAP'],
    ],
    [
      'every week beside a week-A slot',
      { day: 'MERCREDI', slotNumber: 3, roomId: 'room-101' },
      ['ROOM_OVERLAP'],
    ],
    ['a cancelled slot', { day: 'JEUDI', slotNumber: 1, classId: 'cls-7a', roomId: 'room-101' }, []],
  ])('a slot at %s', async (_label, input, expected) => {
    const { slot, newConflicts } = await createSlot(input);
    expect(newConflicts.map((c) => c.type).sort()).toEqual([...expected].sort());
    for (const c of newConflicts) {
      expect(c.slot2Id).toBe(slot.id);
      expect(c.severity).toBe('CRITICAL');
    }
    const listed = (await openConflicts()).filter((c) => c.slot1Id === slot.id || c.slot2Id === slot.id);
    expect(listed.map((c) => c.id).sort()).toEqual(newConflicts.map((c) => c.id).sort());
  });

  it('closes a conflict once a move settles it and keeps the user’s note', async () => {
    const [conflict] = await openConflicts();
    const move = conflict.suggestions.find((s) => s.type === 'MOVE_SLOT');
    expect(move).toMatchObject({ canAutoApply: true, targetSlotId: conflict.slot2Id });
    await ok('MoveSlot', {
      id: move.targetSlotId,
      input: { newDay: move.newDay, newSlotNumber: move.newSlotNumber },
    });
    expect(await openConflicts()).toEqual([]);
    expect(doubleBookings(await slots())).toEqual([]);
    const resolved = await ok('ResolveConflict', { id: conflict.id, resolutionNote: move.description });
    expect(resolved).toMatchObject({
      isResolved: true,
      resolutionNote: move.description,
      resolvedBy: 'usr-admin',
    });
  });

  it('offers a free room and another qualified teacher that settle the clash', async () => {
    // A second physics teacher, free at that time.
    state().classSubjects.push({
      id: 'cs-x',
      classId: 'cls-7a',
      subjectId: 'sub-phys',
      hoursPerWeek: 2,
      teacherId: 'tch-1',
    });
    await createSlot({ day: 'SAMEDI', slotNumber: 2 });
    const { newConflicts } = await createSlot({ day: 'SAMEDI', slotNumber: 2, classId: 'cls-7a' });
    const teacherClash = newConflicts.find((c) => c.type === 'TEACHER_OVERLAP');
    const change = teacherClash.suggestions.find((s) => s.type === 'CHANGE_TEACHER');
    expect(change.newTeacherId).toBe('tch-1');
    const roomClash = newConflicts.find((c) => c.type === 'ROOM_OVERLAP');
    const room = roomClash.suggestions.find((s) => s.type === 'CHANGE_ROOM');
    const active = (await ok('GetRooms')).filter((r) => r.isActive).map((r) => r.id);
    expect(active).toContain(room.newRoomId);
    await ok('UpdateSlot', { id: change.targetSlotId, input: { teacherId: change.newTeacherId } });
    await ok('UpdateSlot', { id: room.targetSlotId, input: { roomId: room.newRoomId } });
    const left = (await openConflicts()).filter((c) => [teacherClash.id, roomClash.id].includes(c.id));
    expect(left).toEqual([]);
  });

  it('never suggests moving a locked slot', async () => {
    // The seed's locked Tuesday mathematics lesson, met by another class's lesson of its teacher.
    const { newConflicts } = await createSlot({
      day: 'MARDI',
      slotNumber: 1,
      teacherId: 'tch-1',
      subjectId: 'sub-math',
    });
    const [clash] = newConflicts;
    const moves = clash.suggestions.filter((s) => s.type === 'MOVE_SLOT');
    expect(moves.length).toBeGreaterThan(0);
    expect(moves.every((s) => s.targetSlotId === clash.slot2Id)).toBe(true);
    await ok('LockSlot', { id: clash.slot2Id, isLocked: true });
    const [again] = (await openConflicts()).filter((c) => c.id === clash.id);
    expect(again.suggestions.filter((s) => s.type === 'MOVE_SLOT')).toEqual([]);
    expect(
      (await refused('MoveSlot', { id: clash.slot2Id, input: { newDay: 'SAMEDI', newSlotNumber: 4 } })).code,
    ).toBe('BAD_USER_INPUT');
  });

  it('keeps an ignored conflict ignored while it holds, and raises it again once it came back', async () => {
    const { slot, newConflicts } = await createSlot({ day: 'LUNDI', slotNumber: 1, roomId: 'room-101' });
    const [first] = newConflicts;
    await ok('ResolveConflict', { id: first.id, resolutionNote: 'Ignoré' });
    expect((await ok('DetectAllConflicts', { scheduleId: SCHEDULE_ID })).map((c) => c.id)).not.toContain(
      first.id,
    );
    expect((await openConflicts()).some((c) => c.type === 'ROOM_OVERLAP')).toBe(false);

    await ok('MoveSlot', { id: slot.id, input: { newDay: 'SAMEDI', newSlotNumber: 1 } });
    const back = await ok('MoveSlot', { id: slot.id, input: { newDay: 'LUNDI', newSlotNumber: 1 } });
    expect(back.newConflicts).toHaveLength(1);
    expect(back.newConflicts[0].id).not.toBe(first.id);
  });

  it('closes the conflicts of a deleted slot and counts only open ones on the timetable', async () => {
    const [seeded] = await openConflicts();
    expect(await ok('DeleteSlot', { id: seeded.slot2Id })).toBe(true);
    expect(await openConflicts()).toEqual([]);
    const all = await ok('GetScheduleConflicts', { scheduleId: SCHEDULE_ID });
    expect(all.find((c) => c.id === seeded.id)).toMatchObject({ isResolved: true, resolvedBy: 'system' });
    expect((await ok('GetSchedules'))[0].conflictsCount).toBe(0);
  });

  it('warns of an overloaded teacher and of a room too small for its class', async () => {
    state().teachers.find((t) => t.id === 'tch-3').maxHoursPerWeek = 1;
    timetable().rooms.find((r) => r.id === 'room-labo').capacity = 0;
    await ok('DetectAllConflicts', { scheduleId: SCHEDULE_ID });
    const warnings = (await openConflicts()).filter((c) => c.severity === 'WARNING');
    const overload = warnings.find((c) => c.type === 'TEACHER_OVERLOAD');
    expect(overload).toMatchObject({ teacherId: 'tch-3', slot2Id: null });
    expect(overload.message).toContain('Ilunga Patrick');
    expect(warnings.filter((c) => c.type === 'ROOM_CAPACITY').map((c) => c.roomId)).toEqual([
      'room-labo',
      'room-labo',
    ]);
  });
});

describe('slot writes', () => {
  it.each([
    ['an unknown day', { day: 'DIMANCHE' }, 'Jour inconnu'],
    ['a row beyond the day', { slotNumber: 9 }, "n'existe pas"],
    ['row 0', { slotNumber: 0 }, "n'existe pas"],
    ['an unknown type', { type: 'SIESTE' }, 'Type de créneau inconnu'],
    ['an unknown week', { weekType: 'C' }, 'Type de semaine inconnu'],
    ['a course without class', { classId: null }, 'La classe est requise'],
    ['a course without subject', { subjectId: '' }, 'La matière est requise'],
    ['a course without teacher', { teacherId: null }, "L'enseignant est requis"],
    ['an unknown teacher', { teacherId: 'tch-x' }, 'Enseignant introuvable'],
    ['an unknown room', { roomId: 'room-x' }, 'Salle introuvable'],
    ['overlong notes', { notes: 'x'.repeat(501) }, 'Les notes dépassent'],
  ])('refuse %s and store nothing', async (_label, input, message) => {
    const before = timetable().slots.length;
    const error = await refused('CreateSlot', { scheduleId: SCHEDULE_ID, input: course(input) });
    expect(error.code).toBe('BAD_USER_INPUT');
    expect(error.message).toContain(message);
    expect(timetable().slots.length).toBe(before);
  });

  it('takes a meeting without class, subject or teacher', async () => {
    const { slot } = await createSlot({ type: 'REUNION', classId: null, subjectId: null, teacherId: null });
    expect(slot).toMatchObject({
      type: 'REUNION',
      className: null,
      teacherName: null,
      roomName: 'Laboratoire de physique',
    });
  });

  it('updates only the fields given, keeps day and row, and edits a locked slot', async () => {
    const { slot } = await createSlot({ day: 'SAMEDI', slotNumber: 6, weekType: 'A', notes: 'TP' });
    await ok('LockSlot', { id: slot.id, isLocked: true });
    const { slot: changed } = await ok('UpdateSlot', { id: slot.id, input: { teacherId: 'tch-1' } });
    expect(changed).toMatchObject({
      day: 'SAMEDI',
      slotNumber: 6,
      startTime: '14:00',
      endTime: '14:50',
      weekType: 'A',
      notes: 'TP',
      roomId: 'room-labo',
      teacherId: 'tch-1',
      teacherName: 'Mukendi Jean-Pierre',
      isLocked: true,
    });
    const { slot: cleared } = await ok('UpdateSlot', { id: slot.id, input: { roomId: null, notes: '' } });
    expect(cleared).toMatchObject({ roomId: null, roomName: null, notes: null, teacherId: 'tch-1' });
    expect(cleared.updatedAt >= slot.updatedAt).toBe(true);
    const error = await refused('UpdateSlot', { id: slot.id, input: { subjectId: null } });
    expect(error.message).toBe('La matière est requise');
  });

  it('moves a slot with the times of its new row and leaves a move onto its own cell alone', async () => {
    const { slot } = await createSlot({ day: 'SAMEDI', slotNumber: 1 });
    const { slot: moved } = await ok('MoveSlot', {
      id: slot.id,
      input: { newDay: 'SAMEDI', newSlotNumber: 8 },
    });
    expect(moved).toMatchObject({ day: 'SAMEDI', slotNumber: 8, startTime: '16:00', endTime: '16:50' });
    const same = await ok('MoveSlot', { id: slot.id, input: { newDay: 'SAMEDI', newSlotNumber: 8 } });
    expect(same).toMatchObject({ slot: { updatedAt: moved.updatedAt }, newConflicts: [] });
    expect(
      (await refused('MoveSlot', { id: slot.id, input: { newDay: 'SAMEDI', newSlotNumber: 12 } })).code,
    ).toBe('BAD_USER_INPUT');
  });

  it.each([
    ['UpdateSlot', { id: 'slot-x', input: { notes: 'x' } }],
    ['MoveSlot', { id: 'slot-x', input: { newDay: 'LUNDI', newSlotNumber: 1 } }],
    ['DeleteSlot', { id: 'slot-x' }],
    ['LockSlot', { id: 'slot-x', isLocked: true }],
    ['ResolveConflict', { id: 'cfl-x', resolutionNote: 'Ignoré' }],
    ['CreateSlot', { scheduleId: 'edt-x', input: course() }],
    ['DetectAllConflicts', { scheduleId: 'edt-x' }],
  ])('%s of an unknown record answers NOT_FOUND', async (operationName, variables) => {
    expect((await refused(operationName, variables)).code).toBe('NOT_FOUND');
  });

  it('keeps another school’s session away from this school’s timetable', async () => {
    const other = otherSchoolToken();
    expect((await send('GetSchedules', {}, other)).data.schedules).toEqual([]);
    expect((await send('GetRooms', {}, other)).data.rooms).toEqual([]);
    expect((await send('GetTimeConfig', {}, other)).data.timeConfig).toBeNull();
    expect((await refused('GetScheduleSlots', { scheduleId: SCHEDULE_ID }, other)).code).toBe('NOT_FOUND');
    expect((await refused('DeleteSlot', { id: 'slot-1' }, other)).code).toBe('NOT_FOUND');
    expect(timetable().slots.some((s) => s.id === 'slot-1')).toBe(true);
  });

  it.each([
    ['an empty name', { name: '  ' }, 'Le nom'],
    ['an unknown year', { academicYearId: 'ay-1990' }, 'Année scolaire introuvable'],
    ['an unknown type', { type: 'SEMAINE' }, "Type d'emploi du temps inconnu"],
    ['an invalid start', { validFrom: 'demain' }, "n'est pas une date valide"],
  ])('CreateSchedule refuses %s', async (_label, input, message) => {
    const error = await refused('CreateSchedule', {
      input: {
        name: 'EDT test',
        academicYearId: 'ay-2024',
        type: 'GLOBAL',
        validFrom: '2024-09-02T00:00:00.000Z',
        ...input,
      },
    });
    expect(error.message).toContain(message);
    expect(timetable().schedules).toHaveLength(1);
  });
});

describe('generation', () => {
  const options = (extra = {}) => ({
    classIds: ['cls-7a', 'cls-h1s', 'cls-p6a', 'cls-g-234'],
    mode: 'AUTO',
    optimizeBalance: true,
    lockedSlotIds: [],
    maxIterations: 1000,
    ...extra,
  });
  const generate = (extra) => ok('GenerateSchedule', { scheduleId: SCHEDULE_ID, options: options(extra) });
  const hours = (classId) => state().classSubjects.filter((cs) => cs.classId === classId && cs.teacherId);

  it('places every weekly hour of the chosen classes without double booking, around the locked slots', async () => {
    const before = await slots();
    const locked = before.filter((s) => s.isLocked);
    const result = await generate({ lockedSlotIds: locked.map((s) => s.id) });
    expect(result).toMatchObject({ success: true, slotsSkipped: 0, conflicts: [] });
    expect(result.qualityScore).toBeGreaterThan(50);
    expect(result.qualityScore).toBeLessThanOrEqual(100);
    expect(result.iterations).toBeGreaterThanOrEqual(result.slotsGenerated);

    const after = await slots();
    expect(doubleBookings(after)).toEqual([]);
    for (const s of locked)
      expect(after.find((x) => x.id === s.id)).toMatchObject({ day: s.day, slotNumber: s.slotNumber });
    // Other kinds of slot stay where they were.
    for (const s of before.filter((x) => x.type !== 'COURS'))
      expect(after.find((x) => x.id === s.id)).toMatchObject({ day: s.day, slotNumber: s.slotNumber });
    const config = await ok('GetTimeConfig');
    for (const classId of options().classIds) {
      for (const cs of hours(classId)) {
        const placed = coursesOf(after, classId, cs.subjectId);
        expect(placed, `${classId} ${cs.subjectId}`).toHaveLength(cs.hoursPerWeek);
        // Spread: no day holds more than its share of a subject, and only school days are used.
        const cap = Math.ceil(cs.hoursPerWeek / config.schoolDays.length);
        for (const day of config.schoolDays)
          expect(placed.filter((s) => s.day === day).length).toBeLessThanOrEqual(cap);
        expect(placed.every((s) => config.schoolDays.includes(s.day))).toBe(true);
      }
    }
    expect(await openConflicts()).toEqual([]);
  });

  it('replaces the locked slots too when they are not to be kept', async () => {
    const lockedId = (await slots()).find((s) => s.isLocked).id;
    await generate({ lockedSlotIds: [] });
    const after = await slots();
    expect(after.map((s) => s.id)).not.toContain(lockedId);
    expect(coursesOf(after, 'cls-7a', 'sub-math')).toHaveLength(5);
  });

  it('leaves the classes that were not chosen as they are and plans around them', async () => {
    const untouched = (await slots()).filter((s) => s.classId !== 'cls-p6a');
    const result = await generate({ classIds: ['cls-p6a'] });
    const after = await slots();
    for (const s of untouched)
      expect(after.find((x) => x.id === s.id)).toMatchObject({ day: s.day, slotNumber: s.slotNumber });
    // The seed's clash of Mme Tshibanda is gone with the replaced lesson of 6ème Primaire A.
    expect(result.success).toBe(true);
    expect(doubleBookings(after)).toEqual([]);
    expect(coursesOf(after, 'cls-p6a', 'sub-fr')).toHaveLength(6);
  });

  it('gives a subject without an assigned teacher to a competent one, and says so', async () => {
    const own = state().classSubjects.filter((cs) => cs.classId === 'cls-g-187');
    expect(own.length).toBeGreaterThan(0);
    for (const cs of own) cs.teacherId = null;
    // Mme Tshibanda teaches French elsewhere: she is competent for it here too.
    own[0].subjectId = 'sub-fr';
    const result = await generate({ classIds: ['cls-g-187'] });
    const french = coursesOf(await slots(), 'cls-g-187', 'sub-fr');
    expect(french.length).toBeGreaterThan(0);
    expect(new Set(french.map((s) => s.teacherId))).toEqual(new Set(['tch-2']));
    expect(result.messages.map((m) => m.message).join(' | ')).toMatch(/confiées? à un enseignant compétent/);
  });

  it('reports what it could not place: subjects without teacher, a teacher without free hours', async () => {
    // Two rows a day on five days: ten cells for Mme Tshibanda's eleven French hours.
    timetable().timeConfig.slotsPerDay = 2;
    // Subjects of cls-g-187 that no teacher of the school is competent for.
    state().subjects.push({ ...state().subjects[0], id: 'sub-latin', name: 'Latin', code: 'LAT' });
    for (const cs of state().classSubjects) if (cs.classId === 'cls-g-187') cs.subjectId = 'sub-latin';
    const result = await generate({ classIds: ['cls-7a', 'cls-p6a', 'cls-g-187'] });
    const noTeacher = state()
      .classSubjects.filter((cs) => cs.classId === 'cls-g-187')
      .reduce((n, cs) => n + cs.hoursPerWeek, 0);
    expect(result.success).toBe(false);
    const after = await slots();
    const french = ['cls-7a', 'cls-p6a'].flatMap((c) => coursesOf(after, c, 'sub-fr'));
    expect(french).toHaveLength(10);
    expect(coursesOf(after, 'cls-7a', 'sub-math')).toHaveLength(5);
    expect(result.slotsSkipped).toBe(noTeacher + 1);
    expect(doubleBookings(after)).toEqual([]);
    const warnings = result.messages.filter((m) => m.type === 'warning').map((m) => m.message);
    expect(warnings.some((m) => m.includes('sans enseignant assigné ni compétent'))).toBe(true);
    expect(warnings.some((m) => m.includes('Français') && m.includes('sans place libre'))).toBe(true);
    expect(result.improvements.length).toBeGreaterThan(0);
  });

  it('moves a lesson it placed earlier when that frees the only cell a later one can take', async () => {
    // One day of three rows. Mukendi is busy in rows 2 and 3 with another class, so the
    // mathematics of 7ème EB A fits only row 1, where French went first.
    Object.assign(timetable().timeConfig, { schoolDays: ['LUNDI'], slotsPerDay: 3 });
    timetable().slots = [];
    timetable().conflicts = [];
    state().classSubjects = [
      { id: 'cs-a', classId: 'cls-7a', subjectId: 'sub-math', hoursPerWeek: 1, teacherId: 'tch-1' },
      { id: 'cs-b', classId: 'cls-7a', subjectId: 'sub-fr', hoursPerWeek: 1, teacherId: 'tch-2' },
      { id: 'cs-c', classId: 'cls-p6a', subjectId: 'sub-fr', hoursPerWeek: 1, teacherId: 'tch-2' },
    ];
    for (const slotNumber of [2, 3])
      await createSlot({ day: 'LUNDI', slotNumber, teacherId: 'tch-1', roomId: null });
    const result = await generate({ classIds: ['cls-7a', 'cls-p6a'] });
    expect(result).toMatchObject({ success: true, slotsGenerated: 3, slotsSkipped: 0 });
    const after = await slots();
    expect(doubleBookings(after)).toEqual([]);
    expect(coursesOf(after, 'cls-7a', 'sub-math')[0].slotNumber).toBe(1);
  });

  it('stops at the iteration limit and says so', async () => {
    const result = await generate({ maxIterations: 3 });
    expect(result.iterations).toBe(3);
    expect(result.slotsGenerated).toBe(3);
    expect(result.success).toBe(false);
    expect(result.messages.some((m) => m.message.includes('itérations'))).toBe(true);
  });

  it('fills the first free cells without balancing', async () => {
    timetable().slots = [];
    timetable().conflicts = [];
    await generate({ classIds: ['cls-h1s'], optimizeBalance: false });
    const placed = coursesOf(await slots(), 'cls-h1s', 'sub-phys');
    expect(placed.map((s) => `${s.day}-${s.slotNumber}`)).toEqual(['LUNDI-1', 'LUNDI-2', 'LUNDI-3']);
  });

  it.each([
    ['no class', { classIds: [] }, 'Sélectionnez au moins une classe'],
    ['an unknown class', { classIds: ['cls-x'] }, 'Classe introuvable'],
    ['classes without subject hours', { classIds: ['cls-arch-001'] }, 'Aucune matière'],
    ['too many iterations', { maxIterations: 1_000_000 }, 'maxIterations'],
    ['an unknown mode', { mode: 'MANUEL' }, 'Mode de génération inconnu'],
  ])('refuses %s and changes nothing', async (_label, extra, message) => {
    const before = JSON.stringify(timetable().slots);
    const error = await refused('GenerateSchedule', { scheduleId: SCHEDULE_ID, options: options(extra) });
    expect(error.message).toContain(message);
    expect(JSON.stringify(timetable().slots)).toBe(before);
  });
});

describe('competences of the teachers', () => {
  const teacherSubjectsOf = async (id) => {
    const page = await ok('GetTeachers', { filter: { schoolId: SCHOOL_ID, status: 'ACTIF', take: 100 } });
    return page.teachers.find((t) => t.id === id).teacherSubjects.map((ts) => ts.subjectId);
  };

  it('are the declared subjects together with the assigned ones, each once', async () => {
    const mukendi = state().teachers.find((t) => t.id === 'tch-1');
    // Declared for mathematics and physics; assigned mathematics in two classes.
    mukendi.subjectIds = ['sub-math', 'sub-phys'];
    state().classSubjects.push({
      id: 'cs-y',
      classId: 'cls-h1s',
      subjectId: 'sub-math',
      hoursPerWeek: 2,
      teacherId: 'tch-1',
    });
    expect(await teacherSubjectsOf('tch-1')).toEqual(['sub-math', 'sub-phys']);
    // A teacher declared for a subject nobody assigned him is still offered for it.
    mukendi.subjectIds = ['sub-hist'];
    expect((await teacherSubjectsOf('tch-1')).sort()).toEqual(['sub-hist', 'sub-math']);
  });

  it('let a teacher declared for the subject settle a clash', async () => {
    state().teachers.find((t) => t.id === 'tch-1').subjectIds = ['sub-math', 'sub-phys'];
    await createSlot({ day: 'SAMEDI', slotNumber: 2 });
    const { newConflicts } = await createSlot({ day: 'SAMEDI', slotNumber: 2, classId: 'cls-7a' });
    const clash = newConflicts.find((c) => c.type === 'TEACHER_OVERLAP');
    expect(clash.suggestions.find((s) => s.type === 'CHANGE_TEACHER')?.newTeacherId).toBe('tch-1');
  });
});
