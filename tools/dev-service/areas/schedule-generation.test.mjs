// The timetable generator and the teachers' competences it relies on.
import { describe, expect, it } from 'vitest';
import { SCHOOL_ID } from '../testSupport.mjs';
import {
  SCHEDULE_ID,
  ok,
  refused,
  state,
  timetable,
  createSlot,
  openConflicts,
  slots,
  doubleBookings,
  coursesOf,
  useScheduleService,
} from './schedule/testKit.mjs';

useScheduleService();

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
