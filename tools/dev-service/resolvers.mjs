import { GraphQLError } from 'graphql';
import { createQueryMemo, firstBy, groupedBy, withinQueries } from './areas/queryMemo.mjs';

const unauthenticated = () =>
  new GraphQLError('Unauthenticated', { extensions: { code: 'UNAUTHENTICATED', status: 401 } });

const badInput = (message) => new GraphQLError(message, { extensions: { code: 'BAD_USER_INPUT' } });

function ageOn(birthDate, today = new Date()) {
  const birth = new Date(birthDate);
  let age = today.getUTCFullYear() - birth.getUTCFullYear();
  const beforeBirthday =
    today.getUTCMonth() < birth.getUTCMonth() ||
    (today.getUTCMonth() === birth.getUTCMonth() && today.getUTCDate() < birth.getUTCDate());
  if (beforeBirthday) age -= 1;
  return age;
}

/**
 * A teacher's competences: the subjects declared on the teacher's record
 * (chosen in the teacher form) together with those assigned in classes, each once.
 */
export function teacherCompetences(data, teacher, ownClassSubjects = null) {
  const assigned = (ownClassSubjects ?? data.classSubjects.filter((cs) => cs.teacherId === teacher.id)).map(
    (cs) => cs.subjectId,
  );
  return [...new Set([...(teacher.subjectIds ?? []), ...assigned])];
}

/** A class subject as answered: with its subject's name and code and its teacher's names. */
export function classSubjectAnswer(cs, subject, teacher) {
  return {
    ...cs,
    subjectName: subject?.name ?? null,
    subjectCode: subject?.code ?? null,
    teacherFirstName: teacher?.firstName ?? null,
    teacherLastName: teacher?.lastName ?? null,
  };
}

/** Root resolvers and the computed fields of the types, given the service's state. */
export function createResolvers(service) {
  const requireUser = (context) => {
    if (!context.user) throw unauthenticated();
    return context.user;
  };
  const db = () => service.state.data;
  const ownSchool = (user, schoolId) => schoolId == null || schoolId === user.schoolId;
  // Years are stored with their school: another school's calendar is never answered.
  const yearsOf = (user) => db().academicYears.filter((y) => y.schoolId === user.schoolId);

  // A list's classes, students and teachers look up their related records once per
  // query, not once per row; outside a query (a mutation's answer) they look afresh.
  const memo = createQueryMemo();
  const lookup = (key, build, id, scan) => (memo.active ? memo.remembered(key, build).get(id) : scan());
  const teacherById = (id) =>
    lookup(
      'teacherById',
      () => firstBy(db().teachers, (t) => t.id),
      id,
      () => db().teachers.find((t) => t.id === id),
    );
  const subjectById = (id) =>
    lookup(
      'subjectById',
      () => firstBy(db().subjects, (s) => s.id),
      id,
      () => db().subjects.find((s) => s.id === id),
    );
  const classById = (id) =>
    lookup(
      'classById',
      () => firstBy(db().classes, (c) => c.id),
      id,
      () => db().classes.find((c) => c.id === id),
    );
  const studentsIn = (classId) =>
    lookup(
      'studentsByClass',
      () => groupedBy(db().students, (s) => s.classId),
      classId,
      () => db().students.filter((s) => s.classId === classId),
    ) ?? [];
  const classSubjectsIn = (classId) =>
    lookup(
      'classSubjectsByClass',
      () => groupedBy(db().classSubjects, (cs) => cs.classId),
      classId,
      () => db().classSubjects.filter((cs) => cs.classId === classId),
    ) ?? [];
  const classSubjectsTaughtBy = (teacherId) =>
    lookup(
      'classSubjectsByTeacher',
      () => groupedBy(db().classSubjects, (cs) => cs.teacherId),
      teacherId,
      () => db().classSubjects.filter((cs) => cs.teacherId === teacherId),
    ) ?? [];

  const root = {
    Query: {
      currentSchool: (_s, _a, ctx) => {
        const user = requireUser(ctx);
        return db().school.id === user.schoolId ? db().school : null;
      },
      currentSchoolSections: (_s, _a, ctx) => (requireUser(ctx), db().sections),
      schoolStats: (_s, { id }, ctx) => {
        const user = requireUser(ctx);
        if (!ownSchool(user, id)) return null;
        const d = db();
        return {
          totalStudents: d.students.length,
          totalTeachers: d.teachers.length,
          totalParents: d.parents.length,
          totalClasses: d.classes.length,
          activeUsers: service.state.accounts.filter((a) => !a.disabled).length,
          previousMonthStudents: 2,
          previousMonthTeachers: 1,
          previousMonthParents: 0,
          previousMonthClasses: 0,
        };
      },
      recentActivity: (_s, { schoolId, limit }, ctx) => {
        const user = requireUser(ctx);
        if (!ownSchool(user, schoolId)) return [];
        return db().activity.slice(0, limit ?? 10);
      },
      academicYears: (_s, { schoolId }, ctx) => {
        const user = requireUser(ctx);
        return ownSchool(user, schoolId) ? yearsOf(user) : [];
      },
      myCurrentAcademicYear: (_s, _a, ctx) => yearsOf(requireUser(ctx)).find((y) => y.isCurrent) ?? null,
      currentAcademicYear: (_s, { schoolId }, ctx) => {
        const user = requireUser(ctx);
        return ownSchool(user, schoolId) ? (yearsOf(user).find((y) => y.isCurrent) ?? null) : null;
      },
      classes: (_s, { schoolId }, ctx) => {
        const user = requireUser(ctx);
        return ownSchool(user, schoolId) ? db().classes : [];
      },
      subjects: (_s, { classId }, ctx) => {
        const user = requireUser(ctx);
        const own = db().subjects.filter((s) => s.schoolId === user.schoolId);
        if (!classId) return own;
        const ids = new Set(
          db()
            .classSubjects.filter((cs) => cs.classId === classId)
            .map((cs) => cs.subjectId),
        );
        return own.filter((s) => ids.has(s.id));
      },
      students: (_s, { schoolId, classId }, ctx) => {
        const user = requireUser(ctx);
        if (!ownSchool(user, schoolId)) return [];
        return db().students.filter((s) => !classId || s.classId === classId);
      },
      teachers: (_s, { filter }, ctx) => {
        const user = requireUser(ctx);
        const all = ownSchool(user, filter.schoolId) ? db().teachers : [];
        const search = filter.search?.trim().toLowerCase();
        const matching = all.filter(
          (t) =>
            (!filter.status || t.status === filter.status) &&
            (!filter.category || t.category === filter.category) &&
            (!search || `${t.firstName} ${t.lastName} ${t.postName ?? ''}`.toLowerCase().includes(search)),
        );
        const skip = Math.max(0, filter.skip ?? 0);
        const take = Math.max(0, filter.take ?? 20);
        const count = (pred) => all.filter(pred).length;
        return {
          teachers: matching.slice(skip, skip + take),
          total: matching.length,
          skip,
          take,
          hasMore: skip + take < matching.length,
          stats: {
            total: all.length,
            actif: count((t) => t.status === 'ACTIF'),
            enConge: count((t) => t.status === 'EN_CONGE'),
            suspendu: count((t) => t.status === 'SUSPENDU'),
            archive: count((t) => t.status === 'ARCHIVE'),
            titulaires: count((t) => t.category === 'ENSEIGNANT_TITULAIRE'),
            vacataires: count((t) => t.category === 'ENSEIGNANT_VACATAIRE'),
            stagiaires: count((t) => t.category === 'ENSEIGNANT_STAGIAIRE'),
          },
        };
      },
    },
    Mutation: {
      loginSchool: (_s, { input }) => service.login(input.adminId, input.password),
      initializePassword: (_s, { input }) =>
        service.initializePassword(input.userId, input.provisionalPassword, input.newPassword),
      refreshToken: (_s, { refreshToken }) => service.refresh(refreshToken),
    },
    Class: {
      titulaire: (c) => teacherById(c.titulaireId) ?? null,
      students: (c) => [...studentsIn(c.id)],
      classSubjects: (c) => classSubjectsOf(c.id),
      _count: (c) => ({
        students: studentsIn(c.id).length,
        classSubjects: classSubjectsIn(c.id).length,
      }),
    },
    Student: {
      fullName: (s) => [s.lastName, s.postName, s.firstName].filter(Boolean).join(' '),
      age: (s) => (s.birthDate ? ageOn(s.birthDate) : null),
      class: (s) => classById(s.classId) ?? null,
      parentLinks: (s) =>
        s.links.map(([id, relationship, parentId]) => ({
          id,
          relationship,
          parent: db().parents.find((p) => p.id === parentId),
        })),
      enrollmentHistory: (s) => [
        { id: `enr-${s.id}`, status: s.status === 'NOUVEAU' ? 'EN_ATTENTE' : 'VALIDEE' },
      ],
    },
    Teacher: {
      teacherSubjects: (t) => {
        const taught = classSubjectsTaughtBy(t.id);
        return teacherCompetences(db(), t, taught).map((subjectId, i) => {
          const subject = subjectById(subjectId);
          const cs = taught.find((x) => x.subjectId === subjectId);
          return {
            id: `ts-${t.id}-${subjectId}`,
            subjectId,
            subjectName: subject?.name,
            subjectCode: subject?.code,
            isPrimary: i === 0,
            level: cs ? (classById(cs.classId)?.niveau ?? null) : null,
          };
        });
      },
    },
  };

  function classSubjectsOf(classId) {
    return classSubjectsIn(classId).map((cs) =>
      classSubjectAnswer(cs, subjectById(cs.subjectId), teacherById(cs.teacherId)),
    );
  }

  return withinQueries(memo, root, ['Query', 'Class', 'Student', 'Teacher']);
}

export { badInput, unauthenticated };
