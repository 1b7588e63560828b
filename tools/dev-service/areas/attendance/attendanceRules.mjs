// The rules of roll calls: one per class and day, marks checked whole before any is
// stored, the lock writing the unmarked down as present, the review of a
// justification once, and the school's figures and month calendar.
import { badInput } from '../../resolvers.mjs';
import {
  ATTENDANCE_STATUSES,
  REVIEW_DECISIONS,
  LIMITS,
  text,
  todayUtc,
  rate,
  nowIso,
  throwError,
} from './vocabulary.mjs';

export function attendanceRules(context) {
  const {
    db,
    att,
    notFound,
    requireSchool,
    nextId,
    classOf,
    studentsOfClass,
    own,
    checkDay,
    checkTime,
    optionalText,
    checkChoice,
    recordNotification,
  } = context;

  const sessionOf = (user, id) => att().sessions.find((s) => s.id === id && s.schoolId === user.schoolId);
  // Marks by roll call, in list order. Marks are only ever appended to the list (a
  // reset or a fixture replaces the whole list), so the index follows the list by
  // taking in what was appended since it last looked.
  const sessionIndexes = new WeakMap();
  function marksBySession() {
    const list = att().marks;
    let index = sessionIndexes.get(list);
    if (!index || index.seen > list.length) {
      index = { seen: 0, bySession: new Map() };
      sessionIndexes.set(list, index);
    }
    for (; index.seen < list.length; index.seen += 1) {
      const mark = list[index.seen];
      const own = index.bySession.get(mark.sessionId);
      if (own) own.push(mark);
      else index.bySession.set(mark.sessionId, [mark]);
    }
    return index.bySession;
  }
  const marksOf = (session) => [...(marksBySession().get(session.id) ?? [])];

  /**
   * The marks that count for a roll call: an open roll call counts the class's
   * students without a mark as present, as the sheet shows them.
   */
  function effectiveMarks(session) {
    const marks = marksOf(session);
    if (session.lockedAt) return marks;
    const marked = new Set(marks.map((m) => m.studentId));
    const implicit = studentsOfClass(session.classId)
      .filter((s) => !marked.has(s.id))
      .map((s) => ({ studentId: s.id, status: 'PRESENT', sessionId: session.id, date: session.date }));
    return [...marks, ...implicit];
  }
  function counts(marks) {
    const c = { total: marks.length, present: 0, absent: 0, late: 0, excused: 0 };
    for (const m of marks) {
      if (m.status === 'PRESENT') c.present += 1;
      else if (m.status === 'ABSENT') c.absent += 1;
      else if (m.status === 'LATE') c.late += 1;
      else if (m.status === 'EXCUSED' || m.status === 'AUTHORIZED_OUT') c.excused += 1;
    }
    return c;
  }

  const AttendanceSession = {
    totalStudents: (s) => effectiveMarks(s).length,
    presentCount: (s) => counts(effectiveMarks(s)).present,
    absentCount: (s) => counts(effectiveMarks(s)).absent,
    lateCount: (s) => counts(effectiveMarks(s)).late,
    excusedCount: (s) => counts(effectiveMarks(s)).excused,
    studentAttendances: (s) => marksOf(s),
  };

  function createSession(user, input) {
    requireSchool(user, input.schoolId);
    const klass = classOf(user, input.classId) ?? throwError(badInput('Classe introuvable'));
    if (klass.isActive === false) throw badInput('Cette classe est archivée : aucun appel possible');
    const date = checkDay(input.date, "Date de l'appel");
    if (date > todayUtc()) throw badInput("La date de l'appel ne peut pas être dans le futur");
    // One roll call per class and day: asking again gives the existing one.
    const existing = att().sessions.find(
      (s) => s.schoolId === user.schoolId && s.classId === klass.id && s.date === date,
    );
    if (existing) return existing;
    const now = nowIso();
    const session = {
      id: nextId(att(), 'att'),
      schoolId: user.schoolId,
      classId: klass.id,
      teacherId: klass.titulaireId ?? null,
      date,
      scheduleSlotId: null,
      classSubjectId: null,
      mode: 'MANUAL_LIST',
      status: 'IN_PROGRESS',
      startedAt: now,
      completedAt: null,
      lockedAt: null,
      lockedById: null,
      createdAt: now,
      updatedAt: now,
    };
    att().sessions.push(session);
    return session;
  }

  function justificationStatusFor(mark) {
    const j = att().justifications.find((x) => x.attendanceId === mark.id);
    if (j) return j.status;
    if (mark.status === 'ABSENT') return 'UNJUSTIFIED';
    if (mark.status === 'EXCUSED' || mark.status === 'AUTHORIZED_OUT') return 'JUSTIFIED';
    return null;
  }

  function saveMarks(user, input) {
    const session = sessionOf(user, input.sessionId) ?? throwError(notFound('Appel introuvable'));
    if (session.lockedAt) throw badInput("L'appel est verrouillé : aucune modification possible");
    const classStudents = new Map(studentsOfClass(session.classId).map((s) => [s.id, s]));
    // Check every entry before changing anything, so a refused save changes nothing.
    const seen = new Set();
    const entries = input.attendances.map((entry) => {
      if (!classStudents.has(entry.studentId))
        throw badInput(`Élève hors de la classe de l'appel : ${entry.studentId}`);
      if (seen.has(entry.studentId)) throw badInput(`Élève en double dans l'appel : ${entry.studentId}`);
      seen.add(entry.studentId);
      const status = checkChoice(entry.status, ATTENDANCE_STATUSES, 'Statut de présence');
      // An arrival time belongs to a late student only; an empty one means "not entered".
      const arrival = text(entry.arrivalTime);
      const arrivalTime = status === 'LATE' && arrival ? checkTime(arrival, "Heure d'arrivée") : null;
      const departure = text(entry.departureTime);
      const departureTime = departure ? checkTime(departure, 'Heure de départ') : null;
      return { studentId: entry.studentId, status, arrivalTime, departureTime };
    });

    const now = nowIso();
    const existing = new Map();
    for (const m of marksOf(session)) if (!existing.has(m.studentId)) existing.set(m.studentId, m);
    for (const entry of entries) {
      let mark = existing.get(entry.studentId);
      if (!mark) {
        mark = {
          id: nextId(att(), 'mark'),
          schoolId: session.schoolId,
          classId: session.classId,
          studentId: entry.studentId,
          sessionId: session.id,
          date: session.date,
          recordedById: user.id,
          recordedAt: now,
          modifiedById: null,
          modifiedAt: null,
          notificationSent: false,
          notificationSentAt: null,
        };
        att().marks.push(mark);
      } else {
        mark.modifiedById = user.id;
        mark.modifiedAt = now;
      }
      Object.assign(mark, entry);
      mark.justificationStatus = justificationStatusFor(mark);
      // Parents hear of an absence once, after the save that records it.
      if (mark.status === 'ABSENT' && !mark.notificationSent) {
        const sent = recordNotification(att().notifications, {
          kind: 'ABSENCE',
          refId: mark.id,
          student: classStudents.get(mark.studentId),
          message: `Absence du ${session.date}`,
        });
        if (sent.parentIds.length > 0) {
          mark.notificationSent = true;
          mark.notificationSentAt = now;
        }
      }
    }
    session.updatedAt = now;
    return session;
  }

  function lockSession(user, id) {
    const session = sessionOf(user, id) ?? throwError(notFound('Appel introuvable'));
    if (session.lockedAt) return session;
    const now = nowIso();
    // Students left unmarked were shown present: the lock writes them down so.
    const marked = new Set(marksOf(session).map((m) => m.studentId));
    for (const s of studentsOfClass(session.classId).filter((st) => !marked.has(st.id))) {
      att().marks.push({
        id: nextId(att(), 'mark'),
        schoolId: session.schoolId,
        classId: session.classId,
        studentId: s.id,
        sessionId: session.id,
        date: session.date,
        status: 'PRESENT',
        arrivalTime: null,
        departureTime: null,
        justificationStatus: null,
        recordedById: user.id,
        recordedAt: now,
        modifiedById: null,
        modifiedAt: null,
        notificationSent: false,
        notificationSentAt: null,
      });
    }
    Object.assign(session, {
      status: 'COMPLETED',
      completedAt: now,
      lockedAt: now,
      lockedById: user.id,
      updatedAt: now,
    });
    return session;
  }

  function reviewJustification(user, id, input) {
    const j =
      att().justifications.find((x) => x.id === id && x.schoolId === user.schoolId) ??
      throwError(notFound('Justificatif introuvable'));
    const status = checkChoice(input.status, REVIEW_DECISIONS, 'Décision');
    if (j.status !== 'PENDING') throw badInput('Ce justificatif a déjà été traité');
    Object.assign(j, {
      status,
      reviewedById: user.id,
      reviewedAt: nowIso(),
      reviewNote: optionalText(input.reviewNote, LIMITS.note, 'Note de révision'),
    });
    const mark = att().marks.find((m) => m.id === j.attendanceId);
    if (mark) mark.justificationStatus = status;
    return j;
  }

  function stats(user, input) {
    requireSchool(user, input.schoolId);
    const sessions = att().sessions.filter(own(user));
    const classRank = new Map(db().classes.map((c, i) => [c.id, i]));
    const all = [];
    const byClass = new Map();
    const byStudent = new Map();
    for (const session of sessions) {
      const marks = effectiveMarks(session);
      all.push(...marks);
      const entry = byClass.get(session.classId) ?? { sessions: 0, marks: [] };
      entry.sessions += 1;
      entry.marks.push(...marks);
      byClass.set(session.classId, entry);
      for (const m of marks) {
        const s = byStudent.get(m.studentId) ?? { absent: 0, late: 0, sessions: 0 };
        s.sessions += 1;
        if (m.status === 'ABSENT') s.absent += 1;
        if (m.status === 'LATE') s.late += 1;
        byStudent.set(m.studentId, s);
      }
    }
    const c = counts(all);
    // Lowest rates first: those are the classes to look at.
    const classes = [...byClass.entries()]
      .map(([classId, entry]) => {
        const k = counts(entry.marks);
        return {
          classId,
          totalSessions: entry.sessions,
          presentCount: k.present,
          absentCount: k.absent,
          lateCount: k.late,
          attendanceRate: rate(k.present + k.late, k.total),
        };
      })
      .sort(
        (a, b) =>
          a.attendanceRate - b.attendanceRate ||
          (classRank.get(a.classId) ?? 1e9) - (classRank.get(b.classId) ?? 1e9),
      );
    const topAbsentStudents = [...byStudent.entries()]
      .filter(([, s]) => s.absent > 0)
      .map(([studentId, s]) => ({
        studentId,
        absentCount: s.absent,
        lateCount: s.late,
        totalSessions: s.sessions,
      }))
      .sort((a, b) => b.absentCount - a.absentCount || b.lateCount - a.lateCount)
      .slice(0, 10);
    const teacherIds = new Set(
      db()
        .teachers.filter(own(user))
        .map((t) => t.id),
    );
    const byTeacher = new Map();
    for (const p of att().teacherPresence.filter((x) => teacherIds.has(x.teacherId))) {
      const t = byTeacher.get(p.teacherId) ?? { total: 0, present: 0, absent: 0 };
      t.total += 1;
      if (p.status === 'PRESENT') t.present += 1;
      else t.absent += 1;
      byTeacher.set(p.teacherId, t);
    }
    return {
      schoolId: user.schoolId,
      totalSessions: sessions.length,
      totalRecords: c.total,
      presentCount: c.present,
      absentCount: c.absent,
      lateCount: c.late,
      excusedCount: c.excused,
      attendanceRate: rate(c.present + c.late, c.total),
      byClass: classes,
      topAbsentStudents,
      teacherStats: [...byTeacher.entries()].map(([teacherId, t]) => ({
        teacherId,
        totalRecords: t.total,
        presentCount: t.present,
        absentCount: t.absent,
        presenceRate: rate(t.present, t.total),
      })),
    };
  }

  function heatmap(user, input) {
    requireSchool(user, input.schoolId);
    if (!Number.isInteger(input.month) || input.month < 1 || input.month > 12)
      throw badInput('Mois invalide (1 à 12)');
    if (!Number.isInteger(input.year) || input.year < 1900 || input.year > 2999)
      throw badInput('Année invalide');
    if (input.classId && !classOf(user, input.classId)) throw badInput('Classe introuvable');
    const prefix = `${input.year}-${String(input.month).padStart(2, '0')}-`;
    const byDay = new Map();
    for (const session of att().sessions) {
      if (session.schoolId !== user.schoolId || !session.date.startsWith(prefix)) continue;
      if (input.classId && session.classId !== input.classId) continue;
      const list = byDay.get(session.date) ?? [];
      list.push(...effectiveMarks(session));
      byDay.set(session.date, list);
    }
    return [...byDay.entries()]
      .sort(([a], [b]) => a.localeCompare(b))
      .map(([date, marks]) => {
        const k = counts(marks);
        return {
          date,
          totalStudents: k.total,
          presentCount: k.present + k.late,
          absentCount: k.absent,
          attendanceRate: rate(k.present + k.late, k.total),
        };
      });
  }

  return {
    sessionOf,
    AttendanceSession,
    createSession,
    saveMarks,
    lockSession,
    reviewJustification,
    stats,
    heatmap,
  };
}
