import { createServer } from 'node:http';
import { print, validate } from 'graphql';
import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import * as weekOps from '../../../web/teachers/api/teacherScheduleOperations.ts';
import { buildTeacherSchedule } from '../../../web/teachers/dialogs/schedule/teacherTimetable.ts';
import { toTeacherRecord } from '../../../web/teachers/model/teacher.ts';
import { GET_CURRENT_ACADEMIC_YEAR } from '../../../web/app/graphql/operations/calendar.ts';
import { GET_TEACHERS_PAGE_DATA } from '../../../web/app/graphql/operations/people.ts';
import { createDevService } from '../service.mjs';

const SECRET = 'teacher-schedule-test-secret-long-enough-00000';
const SCHOOL_ID = 'sch-lumiere';

const isDocument = (value) => value?.kind === 'Document';
const nameOf = (doc) => doc.definitions.find((d) => d.kind === 'OperationDefinition')?.name.value;
const WEEK_DOCUMENTS = Object.values(weekOps).filter(isDocument);
const OPERATIONS = Object.fromEntries(
  [...WEEK_DOCUMENTS, GET_CURRENT_ACADEMIC_YEAR, GET_TEACHERS_PAGE_DATA].map((doc) => [nameOf(doc), doc]),
);

let dev;
let server;
let base = '';
let token = '';

async function send(operationName, variables = {}) {
  const res = await fetch(`${base}/graphql`, {
    method: 'POST',
    headers: { 'content-type': 'application/json', authorization: `Bearer ${token}` },
    body: JSON.stringify({ operationName, query: print(OPERATIONS[operationName]), variables }),
  });
  return { status: res.status, ...(await res.json()) };
}
async function ok(operationName, variables) {
  const { status, data, errors } = await send(operationName, variables);
  expect(status, operationName).toBe(200);
  expect(errors, operationName).toBeUndefined();
  return Object.values(data)[0];
}

/** What the teachers page reads when it opens the week of `teacherId`, in its order and with its variables. */
async function readWeek(teacherId) {
  const year = await ok('GetCurrentAcademicYear', { schoolId: SCHOOL_ID });
  const [timetable] = await ok('GetTeacherTimetables', { academicYearId: year.id });
  const slots = await ok('GetTeacherScheduleSlots', { scheduleId: timetable.id, filter: { teacherId } });
  const conflicts = await ok('GetTeacherScheduleConflicts', { scheduleId: timetable.id, isResolved: false });
  return { timetable, slots, conflicts };
}
async function teacher(id) {
  const page = await ok('GetTeachersPageData', { filter: { schoolId: SCHOOL_ID, skip: 0, take: 20 } });
  return toTeacherRecord(page.teachers.find((t) => t.id === id));
}

beforeAll(async () => {
  dev = createDevService({ secret: SECRET });
  server = createServer(dev.handler);
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  base = `http://127.0.0.1:${server.address().port}`;
});
afterAll(() => new Promise((resolve) => server.close(() => resolve())));
beforeEach(async () => {
  dev.service.reset();
  const res = await fetch(`${base}/graphql`, {
    method: 'POST',
    headers: { 'content-type': 'application/json' },
    body: JSON.stringify({
      query: `mutation { loginSchool(input: { adminId: "adm0001", password: "Lumiere2024!" }) { accessToken } }`,
    }),
  });
  token = (await res.json()).data.loginSchool.accessToken;
});

describe("the teacher week's documents", () => {
  it('fit the schema', () => {
    expect(WEEK_DOCUMENTS.map(nameOf).sort()).toEqual([
      'GetTeacherScheduleConflicts',
      'GetTeacherScheduleSlots',
      'GetTeacherTimetables',
    ]);
    for (const doc of WEEK_DOCUMENTS) expect(validate(dev.schema, doc), nameOf(doc)).toEqual([]);
  });

  it("answer the page's variables with the current year's timetable and only the teacher's slots", async () => {
    const { timetable, slots, conflicts } = await readWeek('tch-3');
    expect(timetable).toEqual({ id: 'edt-2024', academicYearId: 'ay-2024' });
    expect(slots.length).toBeGreaterThan(0);
    expect(slots.every((s) => s.teacherId === 'tch-3')).toBe(true);
    expect(conflicts.every((c) => c.isResolved === false)).toBe(true);
  });

  it("give the seeded teachers' weeks as the view draws them", async () => {
    const physics = await readWeek('tch-3');
    const ilunga = buildTeacherSchedule(await teacher('tch-3'), {
      academicYearId: physics.timetable.academicYearId,
      slots: physics.slots,
      conflicts: physics.conflicts,
    });
    expect(
      ilunga.slots.map((s) => [s.dayOfWeek, s.startTime, s.endTime, s.subjectName, s.salleName]),
    ).toEqual([
      [0, '09:30', '10:20', 'Physique', expect.any(String)],
      [2, '07:30', '08:20', 'Physique', expect.any(String)],
    ]);
    expect(ilunga).toMatchObject({ academicYearId: 'ay-2024', totalHoursPerWeek: 10, hoursRemaining: 14 });
    expect(ilunga.conflicts).toEqual([]);

    // Mme Tshibanda: a cancelled course left out, and her double booking on Tuesday.
    const french = await readWeek('tch-2');
    expect(french.slots.some((s) => s.status === 'ANNULE')).toBe(true);
    const tshibanda = buildTeacherSchedule(await teacher('tch-2'), {
      academicYearId: french.timetable.academicYearId,
      slots: french.slots,
      conflicts: french.conflicts,
    });
    expect(tshibanda.slots).toHaveLength(french.slots.length - 1);
    expect(tshibanda.slots.every((s) => s.type === 'COURS' && s.className)).toBe(true);
    expect(tshibanda.conflicts).toEqual([
      { id: expect.any(String), severity: 'ERROR', description: expect.stringContaining('Tshibanda') },
    ]);
  });

  it('answer an empty list for a year without a timetable', async () => {
    expect(await ok('GetTeacherTimetables', { academicYearId: 'ay-none' })).toEqual([]);
  });
});
