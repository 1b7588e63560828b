// The timetable's documents, conflicts and slot writes, through the web's documents.
import { validate } from 'graphql';
import { describe, expect, it } from 'vitest';
import { SCHOOL_ID } from '../testSupport.mjs';
import { timeRows } from './schedule.mjs';
import {
  SCHEDULE_ID,
  OPERATIONS,
  dev,
  send,
  ok,
  refused,
  state,
  timetable,
  otherSchoolToken,
  course,
  createSlot,
  openConflicts,
  slots,
  doubleBookings,
  useScheduleService,
} from './schedule/testKit.mjs';

useScheduleService();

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
