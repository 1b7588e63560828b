// The teachers area's root fields: each finds its records, applies the rules and stores.
import { GraphQLError } from 'graphql';
import { badInput, unauthenticated } from '../../resolvers.mjs';
import { SCHOOL_ID } from '../../seed.mjs';
import { documentExpiry } from './records.mjs';
import {
  checkDuplicate,
  issuePassword,
  mayEditPermissions,
  newLoginId,
  newTeacherCode,
  permittedPages,
  regenerationTooSoon,
  teacherAccess,
  teacherDocumentRecords,
  teacherFields,
  teacherListPage,
} from './rules.mjs';

export function createResolvers(service) {
  const db = () => service.state.data;
  const requireUser = (ctx) => {
    if (!ctx.user) throw unauthenticated();
    return ctx.user;
  };
  const forbidden = (message = 'Accès refusé à cette école') =>
    new GraphQLError(message, { extensions: { code: 'FORBIDDEN' } });
  const notFound = (message) => new GraphQLError(message, { extensions: { code: 'NOT_FOUND' } });
  const nowIso = () => new Date().toISOString();

  const findTeacher = (user, id) => {
    const teacher = db().teachers.find((t) => t.id === id && t.schoolId === user.schoolId);
    if (!teacher) throw notFound('Enseignant introuvable');
    return teacher;
  };
  const accountOf = (teacherId) => db().teacherAccounts.find((a) => a.teacherId === teacherId) ?? null;
  const accessOf = (teacher) => teacherAccess(teacher, accountOf(teacher.id));
  const fieldsOf = (user, input, current) =>
    teacherFields(input, current, {
      subjects: db().subjects.filter((s) => !s.schoolId || s.schoolId === user.schoolId),
      files: db().files,
    });
  const othersOf = (user, selfId = null) =>
    db().teachers.filter((t) => t.schoolId === user.schoolId && t.id !== selfId);
  const loginId = () => newLoginId(db().teachers, db().portalAccounts ?? []);

  const staffUsers = (user) =>
    service.state.accounts.filter((a) => a.role === 'SCHOOL_STAFF' && user.schoolId === SCHOOL_ID);
  const profileOf = (id) => db().staffProfiles?.[id] ?? {};
  const staffView = (a) => ({
    id: a.id,
    email: a.email,
    role: a.role,
    schoolId: SCHOOL_ID,
    allowedPages: a.allowedPages ?? [],
    ...profileOf(a.id),
  });

  return {
    Query: {
      teachers: (_s, { filter }, ctx) => {
        const user = requireUser(ctx);
        const school =
          filter.schoolId == null || filter.schoolId === user.schoolId
            ? db().teachers.filter((t) => t.schoolId === user.schoolId)
            : [];
        return teacherListPage(school, filter);
      },
      teacherDocuments: (_s, { teacherId }, ctx) => {
        const teacher = findTeacher(requireUser(ctx), teacherId);
        return db().teacherDocuments.filter((d) => d.teacherId === teacher.id);
      },
      teacherAccessInfo: (_s, { teacherId }, ctx) => accessOf(findTeacher(requireUser(ctx), teacherId)),
      schoolStaffUsers: (_s, { schoolId }, ctx) => {
        const user = requireUser(ctx);
        if (schoolId !== user.schoolId) return [];
        return staffUsers(user)
          .map(staffView)
          .sort(
            (a, b) =>
              (a.lastName ?? '').localeCompare(b.lastName ?? '', 'fr', { sensitivity: 'base' }) ||
              (a.firstName ?? '').localeCompare(b.firstName ?? '', 'fr', { sensitivity: 'base' }),
          );
      },
    },
    Mutation: {
      createTeacherWithCredentials: (_s, { input }, ctx) => {
        const user = requireUser(ctx);
        if (input.schoolId !== user.schoolId) throw forbidden();
        const fields = fieldsOf(user, input, null);
        checkDuplicate(othersOf(user), fields);
        const now = nowIso();
        const id = `tch-n-${db().teachersArea.sequence++}`;
        const teacher = {
          id,
          userId: `usr-${id}`,
          schoolId: user.schoolId,
          teacherCode: newTeacherCode(db().teachers),
          teacherId10: loginId(),
          ...fields,
          status: 'ACTIF',
          currentHoursPerWeek: 0,
          createdBy: user.id,
          lastLoginAt: null,
          createdAt: now,
          updatedAt: now,
        };
        const acc = {
          teacherId: id,
          loginId10: teacher.teacherId10,
          passwordHash: null,
          passwordExpiresAt: null,
          lastRegeneratedAt: null,
        };
        const provisionalPassword = issuePassword(acc);
        db().teachers.push(teacher);
        db().teacherAccounts.push(acc);
        db().activity?.unshift({
          type: 'TEACHER',
          description: 'Enseignant ajouté',
          entityName: `${teacher.firstName} ${teacher.lastName}`,
          date: now,
        });
        return {
          teacher,
          loginId: acc.loginId10,
          provisionalPassword,
          passwordExpiresAt: acc.passwordExpiresAt,
        };
      },
      updateTeacher: (_s, { input }, ctx) => {
        const user = requireUser(ctx);
        const teacher = findTeacher(user, input.id);
        const { id: _id, ...rest } = input;
        const fields = fieldsOf(user, rest, teacher);
        checkDuplicate(othersOf(user, teacher.id), { ...teacher, ...fields });
        Object.assign(teacher, fields, { updatedAt: nowIso() });
        return teacher;
      },
      archiveTeacher: (_s, { id }, ctx) => {
        const teacher = findTeacher(requireUser(ctx), id);
        if (teacher.status === 'ARCHIVE') throw badInput('Cet enseignant est déjà archivé');
        Object.assign(teacher, { status: 'ARCHIVE', updatedAt: nowIso() });
        return teacher;
      },
      deleteTeacher: (_s, { id }, ctx) => {
        const teacher = findTeacher(requireUser(ctx), id);
        const d = db();
        d.teachers = d.teachers.filter((t) => t.id !== teacher.id);
        d.teacherDocuments = d.teacherDocuments.filter((doc) => doc.teacherId !== teacher.id);
        d.teacherAccounts = d.teacherAccounts.filter((a) => a.teacherId !== teacher.id);
        // Classes and programmes lose their teacher rather than point at nobody.
        for (const c of d.classes) if (c.titulaireId === teacher.id) c.titulaireId = null;
        for (const cs of d.classSubjects) if (cs.teacherId === teacher.id) cs.teacherId = null;
        return teacher;
      },
      addTeacherDocuments: (_s, { input }, ctx) => {
        const user = requireUser(ctx);
        const teacher = findTeacher(user, input.teacherId);
        const prepared = teacherDocumentRecords(input.documents, {
          teacherId: teacher.id,
          uploadedBy: user.id,
          files: db().files,
          nextId: () => `tdoc-n-${db().teachersArea.sequence++}`,
          now: nowIso(),
        });
        db().teacherDocuments.push(...prepared);
        return prepared;
      },
      regenerateTeacherCredentials: (_s, { teacherId }, ctx) => {
        const teacher = findTeacher(requireUser(ctx), teacherId);
        if (teacher.status === 'ARCHIVE')
          throw badInput("Un enseignant archivé ne peut pas recevoir d'identifiants");
        let acc = accountOf(teacher.id);
        if (!acc) {
          acc = {
            teacherId: teacher.id,
            loginId10: teacher.teacherId10 || loginId(),
            passwordHash: null,
            passwordExpiresAt: null,
            lastRegeneratedAt: null,
          };
          teacher.teacherId10 = acc.loginId10;
          db().teacherAccounts.push(acc);
        }
        const access = accessOf(teacher);
        if (access.nextRegenerationAt) throw regenerationTooSoon(access.nextRegenerationAt);
        const provisionalPassword = issuePassword(acc);
        acc.lastRegeneratedAt = nowIso();
        return {
          teacher,
          loginId: acc.loginId10,
          provisionalPassword,
          passwordExpiresAt: acc.passwordExpiresAt,
        };
      },
      updateStaffPermissions: (_s, { input }, ctx) => {
        const user = requireUser(ctx);
        if (!mayEditPermissions(user.role))
          throw forbidden('Seuls un administrateur ou un directeur peuvent modifier les permissions');
        const account = staffUsers(user).find((a) => a.id === input.userId);
        if (!account) throw notFound('Membre du personnel introuvable');
        account.allowedPages = permittedPages(input.allowedPages, account);
        return staffView(account);
      },
    },
    TeacherDocument: {
      isExpired: (d) => documentExpiry(d.expiresAt).isExpired,
      isExpiringSoon: (d) => documentExpiry(d.expiresAt).isExpiringSoon,
    },
    User: {
      firstName: (u) => u.firstName ?? profileOf(u.id).firstName ?? null,
      lastName: (u) => u.lastName ?? profileOf(u.id).lastName ?? null,
      phone: (u) => u.phone ?? profileOf(u.id).phone ?? null,
      jobTitle: (u) => u.jobTitle ?? profileOf(u.id).jobTitle ?? null,
      isActive: (u) => {
        const account = service.state.accounts.find((a) => a.id === u.id);
        return account ? !account.disabled : null;
      },
      createdAt: (u) => u.createdAt ?? profileOf(u.id).createdAt ?? null,
    },
  };
}
