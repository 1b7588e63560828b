import { gql } from '@apollo/client';
import { TEACHERS_PAGE_SUBJECT_SELECTION, type SubjectNode } from './classes';
import type {
  Student,
  StudentBasic,
  TeacherFilterInput,
  TeacherListItem,
  TeacherSubject,
} from './sharedTypes';

export const GET_STUDENTS = gql`
  query GetStudents($schoolId: String, $classId: String) {
    students(schoolId: $schoolId, classId: $classId) {
      id
      studentCode
      firstName
      lastName
      postName
      gender
      birthDate
      birthPlace
      status
      entryMotif
      academicYear
      previousResult
      schoolId
      classId
      photo
      fullName
      age
      class {
        id
        name
        niveau
        section
      }
      parentLinks {
        id
        relationship
        parent {
          id
          firstName
          lastName
          phone
        }
      }
      enrollmentHistory {
        id
        status
      }
      createdAt
    }
  }
`;

export type StudentListItem = Pick<
  StudentBasic,
  | 'id'
  | 'studentCode'
  | 'firstName'
  | 'lastName'
  | 'postName'
  | 'gender'
  | 'birthDate'
  | 'birthPlace'
  | 'status'
  | 'entryMotif'
  | 'academicYear'
  | 'previousResult'
  | 'schoolId'
  | 'classId'
  | 'photo'
  | 'fullName'
  | 'age'
  | 'createdAt'
> &
  Pick<Student, 'class' | 'parentLinks'> & {
    enrollmentHistory: Array<{ id: string; status: string }>;
  };

export interface GetStudentsData {
  students: StudentListItem[];
}

export interface GetStudentsVariables {
  schoolId?: string | null;
  classId?: string | null;
}

// The teacher lists select `TeacherBasicFields` without `createdBy` and `lastLoginAt`.
const TEACHER_FIELDS_UP_TO_SPECIALITY = `
  id
  userId
  schoolId
  teacherCode
  teacherId10
  firstName
  lastName
  postName
  gender
  birthDate
  birthPlace
  provinceOrigine
  phone
  email
  streetNumber
  streetName
  neighborhood
  commune
  address
  photoUrl
  category
  status
  contractType
  contractStartDate
  contractEndDate
  salary
  paymentMode
  maxHoursPerWeek
  currentHoursPerWeek
  speciality
`;

export const GET_TEACHERS = gql`
  query GetTeachers($filter: TeacherFilterInput!) {
    teachers(filter: $filter) {
      teachers {
        ${TEACHER_FIELDS_UP_TO_SPECIALITY}
        teacherSubjects {
          id
          subjectId
          subjectName
          subjectCode
          isPrimary
          level
        }
        createdAt
        updatedAt
      }
      total
      skip
      take
      hasMore
    }
  }
`;

/** One window of teachers: `total` matching the filter, `hasMore` while more follow. */
export interface TeacherPage<T> {
  teachers: T[];
  total: number;
  skip: number;
  take: number;
  hasMore: boolean;
}

export type TeacherWithSubjects = TeacherListItem & { teacherSubjects: TeacherSubject[] };

export interface GetTeachersData {
  teachers: TeacherPage<TeacherWithSubjects>;
}

export interface TeacherFilterVariables {
  filter: TeacherFilterInput;
}

export const GET_TEACHERS_PAGE_DATA = gql`
  query GetTeachersPageData($filter: TeacherFilterInput!) {
    teachers(filter: $filter) {
      teachers {
        ${TEACHER_FIELDS_UP_TO_SPECIALITY}
        createdAt
        updatedAt
      }
      total
      skip
      take
      hasMore
      stats {
        total
        actif
        enConge
        suspendu
        archive
        titulaires
        vacataires
        stagiaires
      }
    }
    subjects(classId: null) {
      ${TEACHERS_PAGE_SUBJECT_SELECTION}
    }
  }
`;

export interface TeacherStats {
  total: number;
  actif: number;
  enConge: number;
  suspendu: number;
  archive: number;
  titulaires: number;
  vacataires: number;
  stagiaires: number;
}

export interface GetTeachersPageDataData {
  teachers: TeacherPage<TeacherListItem> & { stats: TeacherStats };
  subjects: Array<Omit<SubjectNode, 'parentSubjectId'>>;
}
