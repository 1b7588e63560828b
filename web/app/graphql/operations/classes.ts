import { gql } from '@apollo/client';
import type { DateTime, Gender, StudentStatus } from './sharedTypes';

// Spread under a class's `students` only: the client's cache keeps these pupils
// inside their class (classRosters.ts).
const CLASS_ROSTER_PUPIL = gql`
  fragment ClassRosterPupil on Student {
    id
    studentCode
    firstName
    lastName
    postName
    gender
    birthDate
    photoUrl
    status
    entryDate
  }
`;

export const GET_CLASSES = gql`
  query GetClasses($schoolId: String) {
    classes(schoolId: $schoolId) {
      id
      name
      code
      cycle
      niveau
      division
      section
      effectifMax
      isActive
      titulaireId
      schoolId
      createdAt
      updatedAt
      titulaire {
        id
        firstName
        lastName
        postName
        photoUrl
        phone
        email
      }
      students {
        ...ClassRosterPupil
      }
      classSubjects {
        id
        subjectId
        subjectName
        subjectCode
        maxima
        coefficient
        hoursPerWeek
        teacherId
        teacherFirstName
        teacherLastName
      }
      _count {
        students
        classSubjects
      }
    }
  }
  ${CLASS_ROSTER_PUPIL}
`;

export interface ClassNode {
  id: string;
  name: string;
  code: string | null;
  /** Ids of the education-system registry. */
  cycle: string | null;
  niveau: string | null;
  /** The division letter. */
  division: string | null;
  section: string | null;
  effectifMax: number | null;
  isActive: boolean | null;
  titulaireId: string | null;
  schoolId: string | null;
  createdAt: DateTime | null;
  updatedAt: DateTime | null;
  titulaire: {
    id: string;
    firstName: string;
    lastName: string;
    postName: string | null;
    photoUrl: string | null;
    phone: string | null;
    email: string | null;
  } | null;
  students: Array<{
    id: string;
    studentCode: string | null;
    firstName: string;
    lastName: string;
    postName: string | null;
    gender: Gender | (string & {}) | null;
    birthDate: DateTime | null;
    photoUrl: string | null;
    status: StudentStatus | (string & {}) | null;
    entryDate: DateTime | null;
  }>;
  classSubjects: Array<{
    id: string;
    subjectId: string;
    subjectName: string | null;
    subjectCode: string | null;
    maxima: number | null;
    coefficient: number | null;
    hoursPerWeek: number | null;
    teacherId: string | null;
    teacherFirstName: string | null;
    teacherLastName: string | null;
  }>;
  _count: { students: number; classSubjects: number };
}

export interface GetClassesData {
  classes: ClassNode[];
}

/** Without `schoolId` the service answers for the signed-in user's school. */
export interface GetClassesVariables {
  schoolId?: string | null;
}

const SUBJECT_FIELDS = `
  id
  name
  code
  schoolId
  type
  category
  cycles
  niveaux
  filieres
`;

/** Without `classId`, every subject of the school. */
export const GET_SUBJECTS = gql`
  query GetSubjects($classId: String) {
    subjects(classId: $classId) {
      ${SUBJECT_FIELDS}
      parentSubjectId
      description
      isActive
      createdAt
    }
  }
`;

export interface SubjectNode {
  id: string;
  name: string;
  code: string | null;
  schoolId: string | null;
  type: string | null;
  category: string | null;
  cycles: string[] | null;
  niveaux: string[] | null;
  filieres: string[] | null;
  parentSubjectId: string | null;
  description: string | null;
  isActive: boolean | null;
  createdAt: DateTime | null;
}

export interface GetSubjectsData {
  subjects: SubjectNode[];
}

export interface GetSubjectsVariables {
  classId?: string | null;
}

/** The subject selection of the teachers page, without `parentSubjectId`. */
export const TEACHERS_PAGE_SUBJECT_SELECTION = `
  ${SUBJECT_FIELDS}
  description
  isActive
  createdAt
`;
