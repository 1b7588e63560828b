import { gql } from '@apollo/client';

/** Classes asked for per page, and per request of the load-more. */
export const CLASS_PAGE_SIZE = 20;

const TITULAIRE = `titulaire { id firstName lastName postName photoUrl phone email }`;

export const GET_CLASSES_PAGINATED = gql`
  query GetClassesPaginated($schoolId: String!, $skip: Int = 0, $take: Int = 20, $search: String, $cycle: String) {
    classesPaginated(schoolId: $schoolId, skip: $skip, take: $take, search: $search, cycle: $cycle) {
      classes {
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
        ${TITULAIRE}
        _count {
          students
          classSubjects
        }
      }
      total
      skip
      take
      hasMore
      stats {
        total
        byCycle {
          MATERNELLE
          PRIMAIRE
          CTEB
          HUMANITES
        }
        totalStudents
        avgStudentsPerClass
      }
    }
  }
`;

/**
 * The keys of every class of the school, paged through in full before a
 * creation: the list shows only the pages loaded so far, and a duplicate
 * must be found among all classes.
 */
export const GET_CLASS_KEYS = gql`
  query GetClassKeys($schoolId: String!, $skip: Int = 0, $take: Int = 100) {
    classesPaginated(schoolId: $schoolId, skip: $skip, take: $take) {
      classes {
        id
        niveau
        division
        section
        isActive
      }
      total
      skip
      take
      hasMore
    }
  }
`;

export const GET_CLASS = gql`
  query GetClass($id: String!) {
    class(id: $id) {
      id
      name
      code
      cycle
      niveau
      division
      section
      effectifMax
      titulaireId
      schoolId
      createdAt
      updatedAt
      ${TITULAIRE}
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
`;

export const CREATE_CLASS = gql`
  mutation CreateClass($input: CreateClassInput!) {
    createClass(input: $input) {
      id
      name
      code
      cycle
      niveau
      division
      section
      effectifMax
      titulaireId
      schoolId
      createdAt
    }
  }
`;

export const UPDATE_CLASS = gql`
  mutation UpdateClass($id: String!, $input: UpdateClassInput!) {
    updateClass(id: $id, input: $input) {
      id
      name
      code
      cycle
      niveau
      division
      section
      effectifMax
      titulaireId
      schoolId
      createdAt
      updatedAt
    }
  }
`;

export const DELETE_CLASS = gql`
  mutation DeleteClass($id: String!) {
    deleteClass(id: $id) {
      id
    }
  }
`;

export const CREATE_MULTIPLE_CLASSES = gql`
  mutation CreateMultipleClasses($input: CreateMultipleClassesInput!) {
    createMultipleClasses(input: $input) {
      created
      classIds
      classNames
      classes {
        id
        name
        code
        cycle
        niveau
        division
        section
        effectifMax
        titulaireId
        schoolId
        isActive
        createdAt
        updatedAt
      }
    }
  }
`;

const CLASS_SUBJECT_RESULT = `
  id
  classId
  subjectId
  teacherId
  maxima
  coefficient
  subject { id name }
  teacher { id firstName lastName }
`;

export const ASSIGN_SUBJECT_TO_CLASS = gql`
  mutation AssignSubjectToClass($input: AssignSubjectToClassInput!) {
    assignSubjectToClass(input: $input) {
      ${CLASS_SUBJECT_RESULT}
    }
  }
`;

export const UPDATE_CLASS_SUBJECT = gql`
  mutation UpdateClassSubject($id: String!, $input: UpdateClassSubjectInput!) {
    updateClassSubject(id: $id, input: $input) {
      ${CLASS_SUBJECT_RESULT}
    }
  }
`;

export const REMOVE_SUBJECT_FROM_CLASS = gql`
  mutation RemoveSubjectFromClass($id: String!) {
    removeSubjectFromClass(id: $id) {
      id
    }
  }
`;

/** The shared teacher list as the classes page asks for it (filter with skip 0, take 100). */
export const GET_TEACHERS = gql`
  query GetTeachers($filter: TeacherFilterInput!) {
    teachers(filter: $filter) {
      teachers {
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

// ---- Answer shapes ----

export interface ClassCountAnswer {
  students: number;
  classSubjects: number;
}

export interface TitulaireAnswer {
  id: string;
  firstName: string;
  lastName: string;
  postName?: string | null;
  photoUrl?: string | null;
  phone?: string | null;
  email?: string | null;
}

export interface ListedClassAnswer {
  id: string;
  name: string;
  code?: string | null;
  cycle?: string | null;
  niveau?: string | null;
  division?: string | null;
  section?: string | null;
  effectifMax?: number | null;
  isActive?: boolean | null;
  titulaireId?: string | null;
  schoolId?: string | null;
  createdAt?: string | null;
  updatedAt?: string | null;
  titulaire?: TitulaireAnswer | null;
  _count?: ClassCountAnswer | null;
}

export interface ServiceClassStats {
  total: number;
  byCycle: Record<string, number | string>;
  totalStudents: number;
  avgStudentsPerClass: number;
}

export interface ClassesPage {
  classes: ListedClassAnswer[];
  total: number;
  skip: number;
  take: number;
  hasMore: boolean;
  stats?: ServiceClassStats | null;
}

export interface GetClassesPaginatedData {
  classesPaginated: ClassesPage;
}

export interface ClassListVariables {
  schoolId: string;
  skip: number;
  take: number;
  search?: string;
  cycle?: string;
}

export interface ClassSubjectAnswer {
  id: string;
  subjectId: string;
  subjectName?: string | null;
  subjectCode?: string | null;
  maxima?: number | null;
  coefficient?: number | null;
  hoursPerWeek?: number | null;
  teacherId?: string | null;
  teacherFirstName?: string | null;
  teacherLastName?: string | null;
}

export interface FullClassAnswer extends ListedClassAnswer {
  classSubjects?: ClassSubjectAnswer[] | null;
}

export interface GetClassData {
  class: FullClassAnswer | null;
}

export interface CreateMultipleClassesAnswer {
  created?: number | null;
  classIds?: string[] | null;
  classNames?: string[] | null;
}

export interface SubjectAnswer {
  id: string;
  name: string;
  code?: string | null;
  category?: string | null;
  niveaux?: string[] | null;
  filieres?: string[] | null;
}

export interface TeacherAnswer {
  id: string;
  firstName: string;
  lastName: string;
  teacherSubjects?: { subjectId: string }[] | null;
  [field: string]: unknown;
}

export interface GetTeachersData {
  teachers: { teachers: TeacherAnswer[]; total: number; skip: number; take: number; hasMore: boolean } | null;
}

export interface GetSubjectsData {
  subjects: SubjectAnswer[] | null;
}
