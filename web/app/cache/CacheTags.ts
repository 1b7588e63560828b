/** Invalidation groups: eleven per school and one global. */
export const CacheTags = {
  school: (schoolId: string) => `tag:school:${schoolId}`,
  students: (schoolId: string) => `tag:students:${schoolId}`,
  teachers: (schoolId: string) => `tag:teachers:${schoolId}`,
  classes: (schoolId: string) => `tag:classes:${schoolId}`,
  parents: (schoolId: string) => `tag:parents:${schoolId}`,
  grades: (schoolId: string) => `tag:grades:${schoolId}`,
  attendance: (schoolId: string) => `tag:attendance:${schoolId}`,
  finance: (schoolId: string) => `tag:finance:${schoolId}`,
  schedule: (schoolId: string) => `tag:schedule:${schoolId}`,
  communication: (schoolId: string) => `tag:communication:${schoolId}`,
  dashboard: (schoolId: string) => `tag:dashboard:${schoolId}`,
  referenceData: () => 'tag:reference-data',
} as const;
