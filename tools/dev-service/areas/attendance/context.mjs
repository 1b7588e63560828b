// The lookups and input checks every rule of the area uses, over the service's live state.
import { GraphQLError } from 'graphql';
import { badInput, unauthenticated } from '../../resolvers.mjs';
import { NOTIFICATION_CHANNEL, text, TIME_RE, parseDay, dayOf, nowIso } from './vocabulary.mjs';

export function areaContext(service) {
  const db = () => service.state.data;
  const att = () => db().attendanceArea;
  const dis = () => db().disciplineArea;
  const requireUser = (ctx) => {
    if (!ctx.user) throw unauthenticated();
    return ctx.user;
  };
  const forbidden = (message = 'Accès refusé à cette école') =>
    new GraphQLError(message, { extensions: { code: 'FORBIDDEN' } });
  const notFound = (message) => new GraphQLError(message, { extensions: { code: 'NOT_FOUND' } });
  const requireSchool = (user, schoolId) => {
    if (schoolId !== user.schoolId) throw forbidden();
  };
  const nextId = (area, prefix) => `${prefix}-n-${area.sequence++}`;

  const classOf = (user, id) => db().classes.find((c) => c.id === id && c.schoolId === user.schoolId);
  const studentOf = (user, id) => db().students.find((s) => s.id === id && s.schoolId === user.schoolId);
  const studentsOfClass = (classId) => db().students.filter((s) => s.classId === classId);
  const own = (user) => (record) => record.schoolId === user.schoolId;

  // ----- checks -----

  function checkDay(value, label) {
    const date = parseDay(value);
    if (!date) throw badInput(`${label} invalide (format attendu : AAAA-MM-JJ)`);
    return dayOf(date);
  }
  function checkTime(value, label) {
    const t = text(value);
    if (!TIME_RE.test(t)) throw badInput(`${label} invalide (format attendu : HH:MM)`);
    return t;
  }
  /** An optional text: trimmed, null when empty, refused beyond its limit. */
  function optionalText(value, limit, label) {
    const t = text(value);
    if (t.length > limit) throw badInput(`${label} : ${limit} caractères au plus`);
    return t || null;
  }
  function checkChoice(value, allowed, label) {
    if (!allowed.includes(value)) throw badInput(`${label} inconnu : ${value}`);
    return value;
  }

  /** Records one NOLKA message to the student's parents; nothing leaves the service. */
  function recordNotification(list, { kind, refId, student, message }) {
    const parentIds = (student?.links ?? [])
      .map(([, , parentId]) => parentId)
      .filter((pid) => db().parents.some((p) => p.id === pid));
    const entry = {
      id: `notif-${list.length + 1}`,
      channel: NOTIFICATION_CHANNEL,
      kind,
      refId,
      studentId: student?.id ?? null,
      parentIds,
      message,
      createdAt: nowIso(),
    };
    list.push(entry);
    return entry;
  }

  return {
    db,
    att,
    dis,
    requireUser,
    forbidden,
    notFound,
    requireSchool,
    nextId,
    classOf,
    studentOf,
    studentsOfClass,
    own,
    checkDay,
    checkTime,
    optionalText,
    checkChoice,
    recordNotification,
  };
}
