// The roll calls, the justifications of absences and the attendance figures, through the web's documents.
import { validate } from 'graphql';
import { describe, expect, it } from 'vitest';
import { SCHOOL_ID } from '../testSupport.mjs';
import {
  OPERATIONS,
  FRAGMENTS,
  dev,
  base,
  token,
  bearer,
  ok,
  refused,
  state,
  today,
  dayFromToday,
  useAttendanceService,
} from './attendance/testKit.mjs';

useAttendanceService();

describe('the attendance and discipline documents of the interface', () => {
  it('are all there and fit the schema, fragments included', () => {
    const expected = [
      'GetAttendanceSessions',
      'GetAttendanceSession',
      'CreateAttendanceSession',
      'SaveStudentAttendances',
      'LockAttendanceSession',
      'GetAbsenceJustifications',
      'ReviewJustification',
      'GetAttendanceStats',
      'GetAttendanceHeatmap',
      'GetDisciplineIncidents',
      'GetIncidentReporters',
      'GetDisciplineIncident',
      'CreateDisciplineIncident',
      'ValidateIncident',
      'ApproveIncident',
      'CloseIncident',
      'NotifyParent',
      'IssueSanction',
      'UpdateSanctionStatus',
      'ScheduleDisciplineCouncil',
      'UpdateCouncilStatus',
      'RecordCouncilDecision',
    ];
    expect(Object.keys(OPERATIONS).sort()).toEqual([...expected].sort());
    for (const [name, doc] of Object.entries(OPERATIONS)) expect(validate(dev.schema, doc), name).toEqual([]);
    for (const fragment of FRAGMENTS) {
      const errors = validate(dev.schema, fragment).filter((e) => !/is never used/.test(e.message));
      expect(errors, fragment.definitions[0].name.value).toEqual([]);
    }
  });

  it('answer only a signed-in user of the school', async () => {
    const stranger = bearer('usr-admin', 'sch-autre');
    for (const [name, variables] of [
      ['GetAttendanceStats', { input: { schoolId: SCHOOL_ID } }],
      ['CreateAttendanceSession', { input: { schoolId: SCHOOL_ID, classId: 'cls-7a', date: today() } }],
      ['GetDisciplineIncidents', { filters: { schoolId: SCHOOL_ID } }],
    ]) {
      expect((await refused(name, variables, null)).code, name).toBe('UNAUTHENTICATED');
      expect((await refused(name, variables, stranger)).code, name).toBe('FORBIDDEN');
    }
    // Records of the school are invisible to another school's user.
    expect(
      await ok('GetAttendanceSession', { id: state().attendanceArea.sessions[0].id }, stranger),
    ).toBeNull();
    expect(await ok('GetDisciplineIncident', { id: 'inc-1' }, stranger)).toBeNull();
    expect((await refused('ValidateIncident', { id: 'inc-1', input: {} }, stranger)).code).toBe('NOT_FOUND');
  });
});

describe('roll call', () => {
  const filters = (classId = 'cls-7a') => ({ filters: { schoolId: SCHOOL_ID, classId, date: today() } });
  const create = (classId = 'cls-7a', date = today()) =>
    ok('CreateAttendanceSession', { input: { schoolId: SCHOOL_ID, classId, date } });

  it('goes from none to created by the first save, to one roll call the day, to locked', async () => {
    expect(await ok('GetAttendanceSessions', filters())).toEqual([]);
    const created = await create();
    expect(created).toMatchObject({
      classId: 'cls-7a',
      date: today(),
      status: 'IN_PROGRESS',
      lockedAt: null,
    });
    expect(created).toMatchObject({ totalStudents: 2, presentCount: 2, absentCount: 0, teacherId: 'tch-1' });

    // Marking Daniel absent and Esther late without a time, as the sheet sends them.
    const saved = await ok('SaveStudentAttendances', {
      input: {
        sessionId: created.id,
        attendances: [
          { studentId: 'stu-2', status: 'ABSENT' },
          { studentId: 'stu-3', status: 'LATE', arrivalTime: '' },
        ],
      },
    });
    expect(saved).toMatchObject({ id: created.id, absentCount: 1, lateCount: 1, presentCount: 0 });
    const byStudent = Object.fromEntries(saved.studentAttendances.map((m) => [m.studentId, m]));
    expect(byStudent['stu-2']).toMatchObject({
      status: 'ABSENT',
      justificationStatus: 'UNJUSTIFIED',
      recordedById: 'usr-admin',
      notificationSent: true,
    });
    expect(byStudent['stu-3']).toMatchObject({ status: 'LATE', arrivalTime: null, notificationSent: false });
    // The absence was recorded for the parents on NOLKA; nothing else happened.
    expect(state().attendanceArea.notifications).toEqual([
      expect.objectContaining({ channel: 'NOLKA', studentId: 'stu-2', parentIds: ['par-1'] }),
    ]);

    // The day's roll calls now hold it, and asking to create again gives the same one.
    expect((await ok('GetAttendanceSessions', filters())).map((s) => s.id)).toEqual([created.id]);
    expect((await create()).id).toBe(created.id);

    // A second save changes the same marks, keeping who recorded them.
    const again = await ok('SaveStudentAttendances', {
      input: {
        sessionId: created.id,
        attendances: [
          { studentId: 'stu-3', status: 'LATE', arrivalTime: '08:25' },
          { studentId: 'stu-2', status: 'PRESENT', arrivalTime: '08:00' },
        ],
      },
    });
    expect(again.studentAttendances).toHaveLength(2);
    const marks = Object.fromEntries(again.studentAttendances.map((m) => [m.studentId, m]));
    expect(marks['stu-3']).toMatchObject({ arrivalTime: '08:25', modifiedById: 'usr-admin' });
    // An arrival time belongs to a late student only.
    expect(marks['stu-2']).toMatchObject({ status: 'PRESENT', arrivalTime: null, justificationStatus: null });
    expect(state().attendanceArea.notifications).toHaveLength(1);

    const locked = await ok('LockAttendanceSession', { id: created.id });
    expect(locked.lockedAt).toEqual(expect.any(String));
    expect(locked).toMatchObject({ status: 'COMPLETED', lockedById: 'usr-admin' });
    // Finish and lock pressed twice: the second answer is the same lock.
    expect((await ok('LockAttendanceSession', { id: created.id })).lockedAt).toBe(locked.lockedAt);
    const refusal = await refused('SaveStudentAttendances', {
      input: { sessionId: created.id, attendances: [{ studentId: 'stu-2', status: 'ABSENT' }] },
    });
    expect(refusal.message).toMatch(/verrouillé/);
  });

  it('writes the unmarked students down as present when the roll call is locked', async () => {
    const session = await create('cls-p6a');
    await ok('SaveStudentAttendances', {
      input: { sessionId: session.id, attendances: [{ studentId: 'stu-5', status: 'EXCUSED' }] },
    });
    await ok('LockAttendanceSession', { id: session.id });
    const read = await ok('GetAttendanceSession', { id: session.id });
    expect(read.studentAttendances.map((m) => [m.studentId, m.status]).sort()).toEqual([
      ['stu-1', 'PRESENT'],
      ['stu-5', 'EXCUSED'],
    ]);
    expect(read).toMatchObject({ totalStudents: 2, presentCount: 1, excusedCount: 1 });
  });

  it('counts every save and the lock in the next figures, after figures were read', async () => {
    const figures = async () => {
      const stats = await ok('GetAttendanceStats', { input: { schoolId: SCHOOL_ID } });
      const klass = stats.byClass.find((c) => c.classId === 'cls-7a');
      return {
        records: stats.totalRecords,
        present: stats.presentCount,
        absent: stats.absentCount,
        late: stats.lateCount,
        classSessions: klass.totalSessions,
      };
    };
    const start = await figures();
    const session = await create();
    const save = (attendances) =>
      ok('SaveStudentAttendances', { input: { sessionId: session.id, attendances } });

    await save([{ studentId: 'stu-2', status: 'ABSENT' }]);
    // Esther, unmarked on the open roll call, counts as present.
    expect(await figures()).toEqual({
      ...start,
      records: start.records + 2,
      present: start.present + 1,
      absent: start.absent + 1,
      classSessions: start.classSessions + 1,
    });

    // Daniel's mark is changed, Esther's is new.
    await save([
      { studentId: 'stu-2', status: 'LATE' },
      { studentId: 'stu-3', status: 'ABSENT' },
    ]);
    const changed = {
      ...start,
      records: start.records + 2,
      absent: start.absent + 1,
      late: start.late + 1,
      classSessions: start.classSessions + 1,
    };
    expect(await figures()).toEqual(changed);
    await ok('LockAttendanceSession', { id: session.id });
    expect(await figures()).toEqual(changed);

    const read = await ok('GetAttendanceSession', { id: session.id });
    expect(read.studentAttendances.map((m) => [m.studentId, m.status]).sort()).toEqual([
      ['stu-2', 'LATE'],
      ['stu-3', 'ABSENT'],
    ]);
    const [year, month] = today().split('-').map(Number);
    const days = await ok('GetAttendanceHeatmap', {
      input: { schoolId: SCHOOL_ID, month, year, classId: 'cls-7a' },
    });
    expect(days.find((d) => d.date === today())).toMatchObject({
      totalStudents: 2,
      presentCount: 1,
      absentCount: 1,
    });
  });

  it('refuses a roll call it cannot keep', async () => {
    const archived = state().classes.find((c) => c.isActive === false).id;
    for (const [input, pattern] of [
      [{ classId: 'cls-inconnue', date: today() }, /Classe introuvable/],
      [{ classId: archived, date: today() }, /archivée/],
      [{ classId: 'cls-7a', date: dayFromToday(1) }, /futur/],
      [{ classId: 'cls-7a', date: '2025-02-30' }, /invalide/],
      [{ classId: 'cls-7a', date: '12/03/2025' }, /invalide/],
    ]) {
      const { message, code } = await refused('CreateAttendanceSession', {
        input: { schoolId: SCHOOL_ID, ...input },
      });
      expect(message, JSON.stringify(input)).toMatch(pattern);
      expect(code).toBe('BAD_USER_INPUT');
    }
    expect(state().attendanceArea.sessions.some((s) => s.date >= today())).toBe(false);
  });

  it('refuses a save with any bad entry and then changes nothing', async () => {
    const session = await create();
    const good = { studentId: 'stu-2', status: 'ABSENT' };
    for (const [entry, pattern] of [
      [{ studentId: 'stu-1', status: 'PRESENT' }, /hors de la classe/],
      [{ studentId: 'stu-3', status: 'ASLEEP' }, /Statut de présence inconnu/],
      [{ studentId: 'stu-3', status: 'LATE', arrivalTime: '8h30' }, /Heure d'arrivée invalide/],
      [{ studentId: 'stu-3', status: 'EARLY_DEPARTURE', departureTime: '25:00' }, /Heure de départ/],
      [{ ...good }, /en double/],
    ]) {
      const { message } = await refused('SaveStudentAttendances', {
        input: { sessionId: session.id, attendances: [good, entry] },
      });
      expect(message, JSON.stringify(entry)).toMatch(pattern);
    }
    expect(state().attendanceArea.marks.filter((m) => m.sessionId === session.id)).toEqual([]);
    expect(state().attendanceArea.notifications).toEqual([]);
    const unknown = await refused('SaveStudentAttendances', {
      input: { sessionId: 'att-x', attendances: [] },
    });
    expect(unknown.code).toBe('NOT_FOUND');
  });
});

describe('absence justifications', () => {
  const list = () => ok('GetAbsenceJustifications', { filters: { schoolId: SCHOOL_ID } });

  it('lists the seeded ones, newest first, pending ones included', async () => {
    const items = await list();
    expect(items.length).toBeGreaterThanOrEqual(4);
    expect(new Set(items.map((j) => j.status))).toEqual(
      new Set(['PENDING', 'JUSTIFIED', 'REJECTED', 'UNJUSTIFIED']),
    );
    const submitted = items.map((j) => j.submittedAt);
    expect(submitted).toEqual([...submitted].sort().reverse());
    // Each one justifies a real absence mark of its student.
    for (const j of items) {
      const mark = state().attendanceArea.marks.find((m) => m.id === j.attendanceId);
      expect(mark).toMatchObject({
        studentId: j.studentId,
        date: j.absenceDate,
        justificationStatus: j.status,
      });
    }
  });

  it('reviews a pending one once, and the absence follows', async () => {
    const pending = (await list()).find((j) => j.status === 'PENDING');
    const reviewed = await ok('ReviewJustification', {
      id: pending.id,
      input: { status: 'JUSTIFIED', reviewNote: '' },
    });
    expect(reviewed).toMatchObject({
      id: pending.id,
      status: 'JUSTIFIED',
      reviewedById: 'usr-admin',
      reviewNote: null,
    });
    expect(reviewed.reviewedAt).toEqual(expect.any(String));
    expect(state().attendanceArea.marks.find((m) => m.id === pending.attendanceId).justificationStatus).toBe(
      'JUSTIFIED',
    );
    const twice = await refused('ReviewJustification', {
      id: pending.id,
      input: { status: 'REJECTED', reviewNote: 'Non' },
    });
    expect(twice.message).toMatch(/déjà été traité/);

    const other = (await list()).find((j) => j.status === 'PENDING');
    for (const status of ['PENDING', 'APPROVED']) {
      const bad = await refused('ReviewJustification', { id: other.id, input: { status, reviewNote: '' } });
      expect(bad.code).toBe('BAD_USER_INPUT');
    }
    expect(
      (await refused('ReviewJustification', { id: 'just-x', input: { status: 'JUSTIFIED' } })).code,
    ).toBe('NOT_FOUND');
  });

  it('keeps the attached documents, readable through the download endpoint', async () => {
    const attached = (await list()).filter((j) => j.documentUrl);
    expect(attached.map((j) => j.documentName)).toContain('certificat-medical.pdf');
    for (const j of attached) {
      const answer = await fetch(`${base}/api/download?url=${encodeURIComponent(j.documentUrl)}`, {
        headers: { authorization: `Bearer ${token}` },
      });
      expect(answer.status).toBe(200);
      const bytes = Buffer.from(await answer.arrayBuffer());
      const pdf = answer.headers.get('content-type') === 'application/pdf';
      expect(bytes.subarray(0, pdf ? 4 : 8)).toEqual(
        pdf ? Buffer.from('%PDF') : Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
      );
    }
  });
});

describe('attendance figures', () => {
  // A small fixture in place of the demo: two classes, three school days.
  function useFixture() {
    const area = state().attendanceArea;
    const session = (id, classId, date, teacherId, locked = true) => ({
      id,
      schoolId: SCHOOL_ID,
      classId,
      teacherId,
      date,
      mode: 'MANUAL_LIST',
      status: locked ? 'COMPLETED' : 'IN_PROGRESS',
      lockedAt: locked ? `${date}T08:00:00.000Z` : null,
      createdAt: `${date}T07:00:00.000Z`,
      updatedAt: `${date}T07:00:00.000Z`,
    });
    const mark = (sessionId, classId, date, studentId, status) => ({
      id: `m-${sessionId}-${studentId}`,
      schoolId: SCHOOL_ID,
      classId,
      sessionId,
      date,
      studentId,
      status,
      notificationSent: false,
    });
    area.sessions = [
      session('s1', 'cls-7a', '2025-03-03', 'tch-1'),
      session('s2', 'cls-7a', '2025-03-04', 'tch-1'),
      session('s3', 'cls-p6a', '2025-03-04', 'tch-2'),
      session('s4', 'cls-p6a', '2025-04-01', 'tch-2', false),
    ];
    area.marks = [
      mark('s1', 'cls-7a', '2025-03-03', 'stu-2', 'ABSENT'),
      mark('s1', 'cls-7a', '2025-03-03', 'stu-3', 'LATE'),
      mark('s2', 'cls-7a', '2025-03-04', 'stu-2', 'ABSENT'),
      mark('s2', 'cls-7a', '2025-03-04', 'stu-3', 'INFIRMARY'),
      mark('s3', 'cls-p6a', '2025-03-04', 'stu-1', 'PRESENT'),
      mark('s3', 'cls-p6a', '2025-03-04', 'stu-5', 'AUTHORIZED_OUT'),
      // s4 is open and has one mark: Grâce, unmarked, counts as present.
      mark('s4', 'cls-p6a', '2025-04-01', 'stu-5', 'LATE'),
    ];
    area.teacherPresence = [
      { teacherId: 'tch-1', date: '2025-03-03', status: 'PRESENT' },
      { teacherId: 'tch-1', date: '2025-03-04', status: 'ABSENT' },
      { teacherId: 'tch-2', date: '2025-03-04', status: 'PRESENT' },
    ];
  }

  it('counts late students as present, infirmary in the total only, and orders what to watch', async () => {
    useFixture();
    const stats = await ok('GetAttendanceStats', { input: { schoolId: SCHOOL_ID } });
    expect(stats).toMatchObject({
      schoolId: SCHOOL_ID,
      totalSessions: 4,
      totalRecords: 8,
      presentCount: 2,
      absentCount: 2,
      lateCount: 2,
      excusedCount: 1,
      attendanceRate: 50,
    });
    // The lowest rate first: 7ème EB A has 1 attended mark of 4.
    expect(stats.byClass).toEqual([
      {
        classId: 'cls-7a',
        totalSessions: 2,
        presentCount: 0,
        absentCount: 2,
        lateCount: 1,
        attendanceRate: 25,
      },
      {
        classId: 'cls-p6a',
        totalSessions: 2,
        presentCount: 2,
        absentCount: 0,
        lateCount: 1,
        attendanceRate: 75,
      },
    ]);
    expect(stats.topAbsentStudents).toEqual([
      { studentId: 'stu-2', absentCount: 2, lateCount: 0, totalSessions: 2 },
    ]);
    expect(stats.teacherStats).toEqual([
      { teacherId: 'tch-1', totalRecords: 2, presentCount: 1, absentCount: 1, presenceRate: 50 },
      { teacherId: 'tch-2', totalRecords: 1, presentCount: 1, absentCount: 0, presenceRate: 100 },
    ]);
  });

  it('gives one calendar day per school day of the month, for all classes or one', async () => {
    useFixture();
    const heatmap = (input) =>
      ok('GetAttendanceHeatmap', { input: { schoolId: SCHOOL_ID, month: 3, year: 2025, ...input } });
    expect(await heatmap({})).toEqual([
      { date: '2025-03-03', totalStudents: 2, presentCount: 1, absentCount: 1, attendanceRate: 50 },
      { date: '2025-03-04', totalStudents: 4, presentCount: 1, absentCount: 1, attendanceRate: 25 },
    ]);
    expect(await heatmap({ classId: 'cls-p6a' })).toEqual([
      { date: '2025-03-04', totalStudents: 2, presentCount: 1, absentCount: 0, attendanceRate: 50 },
    ]);
    expect(await heatmap({ month: 4 })).toEqual([
      { date: '2025-04-01', totalStudents: 2, presentCount: 2, absentCount: 0, attendanceRate: 100 },
    ]);
    expect(await heatmap({ month: 2 })).toEqual([]);
    for (const input of [{ month: 0 }, { month: 13 }, { year: 25 }, { classId: 'cls-inconnue' }]) {
      expect(
        (
          await refused('GetAttendanceHeatmap', {
            input: { schoolId: SCHOOL_ID, month: 3, year: 2025, ...input },
          })
        ).code,
        JSON.stringify(input),
      ).toBe('BAD_USER_INPUT');
    }
  });

  it('seeds the last school days, leaving today open for the roll call', async () => {
    const stats = await ok('GetAttendanceStats', { input: { schoolId: SCHOOL_ID } });
    expect(stats.totalSessions).toBeGreaterThanOrEqual(3 * 15);
    expect(stats.attendanceRate).toBeGreaterThan(70);
    expect(stats.attendanceRate).toBeLessThan(100);
    expect(stats.topAbsentStudents[0].studentId).toBe('stu-5');
    expect(stats.teacherStats.length).toBe(3);
    for (const classId of ['cls-p6a', 'cls-7a', 'cls-h1s']) {
      const sessions = await ok('GetAttendanceSessions', {
        filters: { schoolId: SCHOOL_ID, classId, date: today() },
      });
      expect(sessions, classId).toEqual([]);
    }
    const now = new Date();
    const previous = new Date(Date.UTC(now.getUTCFullYear(), now.getUTCMonth() - 1, 1));
    const days = [
      ...(await ok('GetAttendanceHeatmap', {
        input: { schoolId: SCHOOL_ID, month: now.getUTCMonth() + 1, year: now.getUTCFullYear() },
      })),
      ...(await ok('GetAttendanceHeatmap', {
        input: { schoolId: SCHOOL_ID, month: previous.getUTCMonth() + 1, year: previous.getUTCFullYear() },
      })),
    ];
    expect(days.length).toBeGreaterThanOrEqual(15);
    for (const d of days) {
      expect(d.date < today()).toBe(true);
      expect([0, 6]).not.toContain(new Date(`${d.date}T00:00:00Z`).getUTCDay());
    }
  });
});
