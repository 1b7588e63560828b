import { gql } from '@apollo/client';

export const SUBJECTS_PAGE_SIZE = 20;

const SUBJECT_FIELDS = `id name code schoolId type category cycles niveaux filieres parentSubjectId description isActive createdAt`;

export const GET_SUBJECTS_PAGINATED = gql`
  query GetSubjectsPaginated($skip: Int = 0, $take: Int = 20, $search: String, $type: String, $category: String) {
    subjectsPaginated(skip: $skip, take: $take, search: $search, type: $type, category: $category) {
      subjects {
        ${SUBJECT_FIELDS}
        updatedAt
      }
      total
      skip
      take
      hasMore
      stats {
        total
        byType {
          OBLIGATOIRE
          OPTIONNELLE
          FACULTATIVE
        }
        epstCompliant
        customSubjects
      }
    }
  }
`;

export const CREATE_SUBJECT = gql`
  mutation CreateSubject($input: CreateSubjectInput!) {
    createSubject(input: $input) {
      ${SUBJECT_FIELDS}
    }
  }
`;

export const CREATE_MULTIPLE_SUBJECTS = gql`
  mutation CreateMultipleSubjects($input: CreateMultipleSubjectsInput!) {
    createMultipleSubjects(input: $input) {
      created
      subjectIds
      subjectNames
      subjects {
        id
        name
        code
        schoolId
        type
        category
        cycles
        niveaux
        filieres
        parentSubjectId
        isActive
        createdAt
      }
    }
  }
`;

export const UPDATE_SUBJECT = gql`
  mutation UpdateSubject($id: String!, $input: UpdateSubjectInput!) {
    updateSubject(id: $id, input: $input) {
      ${SUBJECT_FIELDS}
    }
  }
`;

export const DELETE_SUBJECT = gql`
  mutation DeleteSubject($id: String!) {
    deleteSubject(id: $id) {
      id
    }
  }
`;

export interface SubjectAnswer {
  id: string;
  name: string;
  code?: string | null;
  schoolId?: string | null;
  type?: string | null;
  category?: string | null;
  cycles?: string[] | null;
  niveaux?: string[] | null;
  filieres?: string[] | null;
  parentSubjectId?: string | null;
  description?: string | null;
  isActive?: boolean | null;
  createdAt?: string | null;
  updatedAt?: string | null;
}

export interface ServiceSubjectStats {
  total: number;
  byType: { OBLIGATOIRE: number; OPTIONNELLE: number; FACULTATIVE: number };
  epstCompliant: number;
  customSubjects: number;
}

export interface SubjectsPage {
  subjects: SubjectAnswer[];
  total: number;
  skip: number;
  take: number;
  hasMore: boolean;
  stats?: ServiceSubjectStats | null;
}

export interface GetSubjectsPaginatedData {
  subjectsPaginated: SubjectsPage;
}

export interface SubjectListVariables {
  skip: number;
  take: number;
  search?: string;
  type?: string;
  category?: string;
}

export interface CreateMultipleSubjectsAnswer {
  created: number;
  subjectIds: string[];
  subjectNames: string[];
  subjects: SubjectAnswer[];
}

/** The school's classes with the subjects they follow, for the teacher assignment dialog. */
export const GET_CLASS_ASSIGNMENTS = gql`
  query GetClassAssignments($schoolId: String!, $skip: Int = 0, $take: Int = 100) {
    classesPaginated(schoolId: $schoolId, skip: $skip, take: $take) {
      classes {
        id
        name
        code
        cycle
        niveau
        division
        section
        isActive
        classSubjects {
          id
          subjectId
          teacherId
          hoursPerWeek
          teacherFirstName
          teacherLastName
        }
      }
      hasMore
    }
  }
`;

export interface ClassAssignmentsData {
  classesPaginated: {
    hasMore: boolean;
    classes: {
      id: string;
      name: string;
      code: string;
      cycle: string;
      niveau: string;
      division?: string | null;
      section?: string | null;
      isActive?: boolean | null;
      classSubjects: {
        id: string;
        subjectId: string;
        teacherId?: string | null;
        hoursPerWeek?: number | null;
        teacherFirstName?: string | null;
        teacherLastName?: string | null;
      }[];
    }[];
  };
}
