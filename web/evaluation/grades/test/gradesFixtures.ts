// Test records of the grades tabs: a validation grid entry, a class, the validation summary.
export const gridEntry = (
  classSubjectId: string,
  subjectName: string,
  status: string | null,
  fields: Record<string, unknown> = {},
) => ({
  __typename: 'GradeValidationGridEntry',
  classSubjectId,
  subjectName,
  teacherName: 'Kabasele Marc',
  status,
  validationStatusId: `val-${classSubjectId}`,
  totalStudents: 8,
  studentsWithScores: 6,
  comment: null,
  ...fields,
});

export const schoolClass = (id: string, name: string, fields: Record<string, unknown> = {}) => ({
  id,
  name,
  _count: { students: 2 },
  students: [],
  titulaire: { firstName: 'Jean', lastName: 'Mukendi', postName: null },
  ...fields,
});

export const summary = (fields: Record<string, number> = {}) => ({
  __typename: 'GradeValidationSummary',
  total: 10,
  incomplete: 1,
  pending: 2,
  preValidated: 3,
  validated: 4,
  returned: 0,
  ...fields,
});
