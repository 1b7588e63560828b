// Each page area extends the development service in a file of its own under areas/:
//   export const sdl = `extend type Query { ... }` (types, inputs, extensions)
//   export function seed(data) { ... }              (adds its demo data at every reset)
//   export function createResolvers(service) { return { Query: {...}, Mutation: {...} } }
import { readdirSync } from 'node:fs';
import { GraphQLError } from 'graphql';

const dir = new URL('./areas/', import.meta.url);
const files = readdirSync(dir)
  .filter((f) => f.endsWith('.mjs') && !f.endsWith('.test.mjs'))
  .sort();

export const AREAS = await Promise.all(files.map((f) => import(new URL(f, dir).href)));

// The remote service refuses a staff account the data of a page it was not
// given, whatever the interface shows. Root field → the page keys any of which
// opens it; `null`: no staff account at all (the settings, refused to staff).
// Lists that several pages read (teachers, students, classes) stay open.
const STUDENTS = ['students'];
const STUDENTS_OR_PARENTS = ['students', 'parents'];
const PAGE_OF_FIELD = {
  Query: {
    teacherDocuments: ['teachers'],
    teacherAccessInfo: ['teachers'],
    student: STUDENTS_OR_PARENTS,
    checkStudentDuplicates: STUDENTS,
    parents: STUDENTS_OR_PARENTS,
    studentAccessInfo: STUDENTS_OR_PARENTS,
    parentAccessInfo: STUDENTS_OR_PARENTS,
    attendanceSessions: ['attendance'],
    attendanceSession: ['attendance'],
    absenceJustifications: ['attendance'],
    attendanceStats: ['attendance'],
    attendanceHeatmap: ['attendance'],
    disciplineIncidents: ['attendance'],
    disciplineIncident: ['attendance'],
    checkCycleUsage: null,
    checkSectionUsage: null,
    cyclePromotionThresholds: null,
  },
  Mutation: {
    createTeacherWithCredentials: ['teachers'],
    updateTeacher: ['teachers'],
    archiveTeacher: ['teachers'],
    deleteTeacher: ['teachers'],
    addTeacherDocuments: ['teachers'],
    regenerateTeacherCredentials: ['teachers'],
    updateStudent: STUDENTS,
    deleteStudent: STUDENTS,
    validateEnrollment: STUDENTS,
    enrollStudent: STUDENTS,
    enrollStudentWithParent: STUDENTS,
    regenerateCredentials: STUDENTS_OR_PARENTS,
    updateParent: ['parents'],
    createAttendanceSession: ['attendance'],
    saveStudentAttendances: ['attendance'],
    lockAttendanceSession: ['attendance'],
    reviewJustification: ['attendance'],
    createDisciplineIncident: ['attendance'],
    validateIncident: ['attendance'],
    approveIncident: ['attendance'],
    closeIncident: ['attendance'],
    notifyParent: ['attendance'],
    issueSanction: ['attendance'],
    updateSanctionStatus: ['attendance'],
    scheduleDisciplineCouncil: ['attendance'],
    updateCouncilStatus: ['attendance'],
    recordCouncilDecision: ['attendance'],
    updateSchoolBranding: null,
    updateSchoolAcademicSettings: null,
    updateCyclePromotionThresholds: null,
    updateSchoolGradingSettings: null,
  },
};

export const PAGE_ACCESS_DENIED = "Accès refusé : cette page n'est pas autorisée pour ce compte";

/** Whether the signed-in account may reach a field that `pages` opens. */
function mayReach(service, user, pages) {
  if (user.role !== 'SCHOOL_STAFF') return true;
  if (pages === null) return false;
  // The pages as they are now: a page taken away in the permissions applies at once.
  const account = service.state.accounts.find((a) => a.id === user.id);
  const allowed = account?.allowedPages ?? [];
  return pages.some((page) => allowed.includes(page));
}

/**
 * Wraps the root resolvers of the guarded fields. A request without a session
 * goes on to the resolver, which answers it as unauthenticated.
 */
export function guardPageAccess(resolvers, service) {
  for (const [typeName, fields] of Object.entries(PAGE_OF_FIELD)) {
    const type = resolvers[typeName] ?? {};
    for (const [fieldName, pages] of Object.entries(fields)) {
      const resolve = type[fieldName];
      if (!resolve) throw new Error(`Guarded field without a resolver: ${typeName}.${fieldName}`);
      type[fieldName] = (source, args, ctx, info) => {
        if (ctx?.user && !mayReach(service, ctx.user, pages)) {
          throw new GraphQLError(PAGE_ACCESS_DENIED, { extensions: { code: 'FORBIDDEN', status: 403 } });
        }
        return resolve(source, args, ctx, info);
      };
    }
  }
  return resolvers;
}
