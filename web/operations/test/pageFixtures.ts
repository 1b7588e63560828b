import { adminAuth } from '../../test/auth';

// Records of the attendance and discipline page as its fake service answers them.

export const student = (id: string, firstName: string, lastName: string, studentCode: string) => ({
  __typename: 'Student',
  id,
  firstName,
  lastName,
  postName: null,
  studentCode,
});

/** The class 7A of two pupils, s1 and s2. */
export const CLASS_7A = {
  __typename: 'Class',
  id: 'c7a',
  name: '7A',
  niveau: '7EME',
  division: 'A',
  students: [student('s1', 'Grâce', 'Kabila', 'EL001'), student('s2', 'Jean', 'Ilunga', 'EL002')],
  classSubjects: [],
  _count: { students: 2, classSubjects: 0 },
};

export const incident = (id: string, workflowStatus: string, severity: number, studentId = 's1') => ({
  __typename: 'DisciplineIncident',
  id,
  schoolId: 'sch-1',
  studentId,
  classId: 'c7a',
  date: '2025-03-10',
  incidentType: 'THEFT',
  severity,
  description: `Description de ${id} assez longue`,
  witnesses: [],
  evidenceUrls: [],
  workflowStatus,
  parentNotified: false,
});

/** A signed-in administrator, of the given school or of none. */
export const auth = (schoolId: string | null = 'sch-1') => adminAuth(schoolId);
