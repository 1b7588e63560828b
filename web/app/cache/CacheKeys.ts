type Optional = string | number | null | undefined;

/** Absent, empty and 0 give the short form. */
function withSuffix(base: string, separator: string, extra: Optional): string {
  return extra === undefined || extra === null || extra === '' || extra === 0
    ? base
    : base + separator + String(extra);
}

/** The text key of each kind of cached answer; school-scoped keys contain the school id. */
export const CacheKeys = {
  school: (schoolId: string) => `school:${schoolId}`,
  schoolStats: (schoolId: string) => `school:${schoolId}:stats`,
  schoolSettings: (schoolId: string) => `school:${schoolId}:settings`,
  students: (schoolId: string, page?: Optional) => withSuffix(`students:${schoolId}`, ':page:', page),
  student: (studentId: string) => `student:${studentId}`,
  studentStats: (studentId: string) => `student:${studentId}:stats`,
  teachers: (schoolId: string, page?: Optional) => withSuffix(`teachers:${schoolId}`, ':page:', page),
  teacher: (teacherId: string) => `teacher:${teacherId}`,
  classes: (schoolId: string) => `classes:${schoolId}`,
  class: (classId: string) => `class:${classId}`,
  classStudents: (classId: string) => `class:${classId}:students`,
  parents: (schoolId: string, page?: Optional) => withSuffix(`parents:${schoolId}`, ':page:', page),
  parent: (parentId: string) => `parent:${parentId}`,
  subjects: (schoolId: string) => `subjects:${schoolId}`,
  subject: (subjectId: string) => `subject:${subjectId}`,
  grades: (first: string, second: string) => `grades:${first}:${second}`,
  studentGrades: (studentId: string, second?: Optional) =>
    withSuffix(`grades:student:${studentId}`, ':', second),
  attendance: (first: string, second: string) => `attendance:${first}:${second}`,
  studentAttendance: (studentId: string, second?: Optional) =>
    withSuffix(`attendance:student:${studentId}`, ':', second),
  payments: (id: string, second?: Optional) => withSuffix(`payments:${id}`, ':', second),
  studentPayments: (studentId: string) => `payments:student:${studentId}`,
  fees: (id: string) => `fees:${id}`,
  reportCards: (first: string, second: string) => `reportcards:${first}:${second}`,
  studentReportCard: (first: string, second: string) => `reportcard:${first}:${second}`,
  schedule: (id: string) => `schedule:${id}`,
  teacherSchedule: (teacherId: string) => `schedule:teacher:${teacherId}`,
  conversations: (id: string) => `conversations:${id}`,
  messages: (conversationId: string, page?: Optional) =>
    withSuffix(`messages:${conversationId}`, ':page:', page),
  dashboardStats: (schoolId: string) => `dashboard:${schoolId}:stats`,
  dashboardAlerts: (schoolId: string) => `dashboard:${schoolId}:alerts`,
  dashboardActivity: (schoolId: string) => `dashboard:${schoolId}:activity`,
  /** Called with the school id followed by ":current" for the current year. */
  academicYears: (schoolId: string) => `ref:academic-years:${schoolId}`,
  periods: (id: string) => `ref:periods:${id}`,
  provinces: () => 'ref:provinces',
  cities: (id: string) => `ref:cities:${id}`,
} as const;
