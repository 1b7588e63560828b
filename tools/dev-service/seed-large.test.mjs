import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { postDocument, SCHOOL_ID, signIn, startDevService } from './testSupport.mjs';

const SECRET = 'test-secret-that-is-long-enough-for-hs256-0123';

describe('the large school (DEV_SERVICE_SEED=large)', () => {
  let svc;
  let data;
  let previous;
  beforeAll(async () => {
    previous = process.env.DEV_SERVICE_SEED;
    process.env.DEV_SERVICE_SEED = 'large';
    svc = await startDevService({ secret: SECRET });
    data = svc.dev.service.state.data;
  }, 30_000);
  afterAll(async () => {
    if (previous === undefined) delete process.env.DEV_SERVICE_SEED;
    else process.env.DEV_SERVICE_SEED = previous;
    await svc?.close();
  });

  const active = () => data.classes.filter((c) => c.isActive);
  const pupilsOf = (classId) => data.students.filter((s) => s.classId === classId);

  it('has the size of a school complex, in every cycle, and the demo records among them', () => {
    expect(data.students).toHaveLength(2400);
    expect(data.parents).toHaveLength(1900);
    expect(data.teachers).toHaveLength(95);
    expect(active()).toHaveLength(48);
    const byCycle = {};
    for (const c of active()) byCycle[c.cycle] = (byCycle[c.cycle] ?? 0) + 1;
    expect(byCycle).toEqual({
      PRIMAIRE: 24,
      CTEB: 8,
      HUMANITES: 16,
    });
    expect(new Set(active().map((c) => c.division))).toEqual(new Set(['A', 'B', 'C', 'D']));
    for (const id of ['stu-1', 'stu-5', 'tch-4', 'par-4', 'cls-7a', 'cls-h1s', 'cls-p6a'])
      expect(
        [...data.students, ...data.teachers, ...data.parents, ...data.classes].some((r) => r.id === id),
      ).toBe(true);
    expect(pupilsOf('cls-7a')).toHaveLength(60);
    // Every id is unique and every pupil sits in one of this year's classes.
    for (const list of [data.students, data.parents, data.teachers, data.classes, data.classSubjects])
      expect(new Set(list.map((r) => r.id)).size).toBe(list.length);
    const classIds = new Set(active().map((c) => c.id));
    expect(data.students.every((s) => classIds.has(s.classId))).toBe(true);
  });

  it('links pupils to existing parents, siblings sharing theirs', () => {
    const parentIds = new Set(data.parents.map((p) => p.id));
    const children = new Map();
    for (const s of data.students) {
      for (const [, , parentId] of s.links) {
        expect(parentIds.has(parentId)).toBe(true);
        children.set(parentId, (children.get(parentId) ?? 0) + 1);
      }
    }
    expect([...children.values()].filter((n) => n >= 2).length).toBeGreaterThan(1000);
    expect(data.parents.every((p) => p.firstName && p.lastName && p.phone && p.gender)).toBe(true);
  });

  it('gives each class 14 taught subjects and a full timetable with nobody booked twice', () => {
    for (const klass of active()) {
      const subjects = data.classSubjects.filter((cs) => cs.classId === klass.id);
      expect(subjects, klass.name).toHaveLength(14);
      expect(subjects.every((cs) => cs.teacherId)).toBe(true);
      const hours = subjects.reduce((sum, cs) => sum + cs.hoursPerWeek, 0);
      expect(
        data.timetable.slots.filter((s) => s.classId === klass.id),
        klass.name,
      ).toHaveLength(hours);
    }
    const cells = new Set();
    for (const s of data.timetable.slots) {
      for (const key of [`c${s.classId}`, `t${s.teacherId}`, `r${s.roomId}`]) {
        const cell = `${key}|${s.day}|${s.slotNumber}`;
        expect(cells.has(cell), cell).toBe(false);
        cells.add(cell);
      }
    }
    // Teachers declare the subjects they teach.
    for (const cs of data.classSubjects) {
      expect(data.teachers.find((t) => t.id === cs.teacherId).subjectIds).toContain(cs.subjectId);
    }
  });

  it('holds a term of roll calls, the year’s marks, report cards and incidents at every step', () => {
    const { sessions, marks } = data.attendanceArea;
    const klass = active()[10];
    const days = sessions.filter((s) => s.classId === klass.id).map((s) => s.date);
    expect(days.length).toBeGreaterThanOrEqual(60);
    expect(marks.filter((m) => m.classId === klass.id && m.date === days[0])).toHaveLength(
      pupilsOf(klass.id).length,
    );
    expect(days.every((d) => ![0, 6].includes(new Date(`${d}T00:00:00Z`).getUTCDay()))).toBe(true);

    const { scores, records, bulletins } = data.gradesArea;
    const [pupil] = pupilsOf(klass.id);
    const own = data.classSubjects.filter((cs) => cs.classId === pupil.classId);
    for (const period of ['sp-1', 'sp-5'])
      for (const cs of own)
        expect(scores.get(`${pupil.id}|${cs.id}|${period}`)).toBeLessThanOrEqual(cs.maxima);
    expect(records.filter((r) => r.periodId === 'sp-1').every((r) => r.status === 'VALIDE')).toBe(true);
    expect(new Set(records.filter((r) => r.periodId === 'sp-6').map((r) => r.status))).toEqual(
      new Set([null, 'PRE_VALIDE', 'RENVOYE', 'VALIDE']),
    );
    expect(bulletins.filter((b) => b.studentId === pupil.id)).toHaveLength(6);
    expect(data.generatedDocuments.filter((d) => d.studentId === pupil.id).length).toBeGreaterThan(0);

    const { incidents } = data.disciplineArea;
    expect(incidents).toHaveLength(300);
    expect(new Set(incidents.map((i) => i.workflowStatus))).toEqual(
      new Set([
        'REPORTED',
        'UNDER_REVIEW',
        'PENDING_DIRECTOR',
        'VALIDATED',
        'APPROVED',
        'SANCTIONED',
        'NOTIFIED',
        'CLOSED',
      ]),
    );
    const students = new Map(data.students.map((s) => [s.id, s]));
    expect(incidents.every((i) => students.get(i.studentId)?.classId === i.classId)).toBe(true);
  });

  it('gives the same school on every start', () => {
    const text = (d) =>
      JSON.stringify([d.students, d.parents, d.classSubjects, d.timetable.slots, [...d.gradesArea.scores]]);
    const before = text(data);
    svc.dev.service.reset();
    data = svc.dev.service.state.data;
    expect(text(data)).toBe(before);
  });

  it('answers the school’s totals through the service', async () => {
    const authorization = `Bearer ${await signIn(svc.base)}`;
    const answer = await postDocument(svc.base, {
      operationName: 'Totals',
      query: `query Totals($schoolId: String!) { students(schoolId: $schoolId) { id } parents(schoolId: $schoolId) { id } }`,
      variables: { schoolId: SCHOOL_ID },
      authorization,
    });
    expect(answer.errors).toBeUndefined();
    expect(answer.data.students).toHaveLength(2400);
    expect(answer.data.parents).toHaveLength(1900);
  });
});
