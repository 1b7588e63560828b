// The area's queries and mutations, each handed to its rule with the signed-in user.
import { attendanceRules } from './attendanceRules.mjs';
import { areaContext } from './context.mjs';
import { disciplineRules } from './disciplineRules.mjs';
import { text } from './vocabulary.mjs';

export function createResolvers(service) {
  const context = areaContext(service);
  const { att, dis, requireUser, requireSchool, checkDay } = context;
  const {
    sessionOf,
    AttendanceSession,
    createSession,
    saveMarks,
    lockSession,
    reviewJustification,
    stats,
    heatmap,
  } = attendanceRules(context);
  const {
    liveSanctionOf,
    councilOf,
    createIncident,
    validateIncident,
    approveIncident,
    closeIncident,
    notifyParent,
    issueSanction,
    updateSanctionStatus,
    scheduleCouncil,
    updateCouncilStatus,
    recordDecision,
  } = disciplineRules(context);

  const withUser = (fn) => (_s, args, ctx) => fn(requireUser(ctx), args);

  return {
    Query: {
      attendanceSessions: withUser((user, { filters }) => {
        requireSchool(user, filters.schoolId);
        const date = text(filters.date) ? checkDay(filters.date, 'Date') : null;
        return att()
          .sessions.filter(
            (s) =>
              s.schoolId === user.schoolId &&
              (!filters.classId || s.classId === filters.classId) &&
              (!date || s.date === date),
          )
          .sort((a, b) => b.date.localeCompare(a.date) || b.createdAt.localeCompare(a.createdAt));
      }),
      attendanceSession: withUser((user, { id }) => sessionOf(user, id) ?? null),
      absenceJustifications: withUser((user, { filters }) => {
        requireSchool(user, filters.schoolId);
        return att().justifications.filter(
          (j) =>
            j.schoolId === user.schoolId &&
            (!filters.status || j.status === filters.status) &&
            (!filters.classId || j.classId === filters.classId) &&
            (!filters.studentId || j.studentId === filters.studentId),
        );
      }),
      attendanceStats: withUser((user, { input }) => stats(user, input)),
      attendanceHeatmap: withUser((user, { input }) => heatmap(user, input)),
      disciplineIncidents: withUser((user, { filters }) => {
        requireSchool(user, filters.schoolId);
        return dis()
          .incidents.filter(
            (i) =>
              i.schoolId === user.schoolId &&
              (!filters.studentId || i.studentId === filters.studentId) &&
              (!filters.classId || i.classId === filters.classId) &&
              (!filters.workflowStatus || i.workflowStatus === filters.workflowStatus),
          )
          .sort((a, b) => b.date.localeCompare(a.date) || b.createdAt.localeCompare(a.createdAt));
      }),
      disciplineIncident: withUser(
        (user, { id }) => dis().incidents.find((i) => i.id === id && i.schoolId === user.schoolId) ?? null,
      ),
    },
    Mutation: {
      createAttendanceSession: withUser((user, { input }) => createSession(user, input)),
      saveStudentAttendances: withUser((user, { input }) => saveMarks(user, input)),
      lockAttendanceSession: withUser((user, { id }) => lockSession(user, id)),
      reviewJustification: withUser((user, { id, input }) => reviewJustification(user, id, input)),
      createDisciplineIncident: withUser((user, { input }) => createIncident(user, input)),
      validateIncident: withUser((user, { id, input }) => validateIncident(user, id, input)),
      approveIncident: withUser((user, { id, input }) => approveIncident(user, id, input)),
      closeIncident: withUser((user, { id, input }) => closeIncident(user, id, input)),
      notifyParent: withUser((user, { id, input }) => notifyParent(user, id, input)),
      issueSanction: withUser((user, { input }) => issueSanction(user, input)),
      updateSanctionStatus: withUser((user, { id, input }) => updateSanctionStatus(user, id, input)),
      scheduleDisciplineCouncil: withUser((user, { input }) => scheduleCouncil(user, input)),
      updateCouncilStatus: withUser((user, { id, input }) => updateCouncilStatus(user, id, input)),
      recordCouncilDecision: withUser((user, { id, input }) => recordDecision(user, id, input)),
    },
    AttendanceSession,
    DisciplineIncident: {
      sanction: (i) => liveSanctionOf(i),
      council: (i) => councilOf(i),
    },
  };
}
