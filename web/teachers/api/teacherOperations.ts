import { gql } from '@apollo/client';
import type { Teacher } from '../../app/graphql/operations/sharedTypes';
import type { TeacherDocument } from '../model/teacher';
import { TEACHER_BASIC_FIELDS, TEACHER_DOCUMENT_FIELDS } from './teacherFragments';

// The mutations of the teachers page; it is their only sender.

export const CREATE_TEACHER_WITH_CREDENTIALS = gql`
  mutation CreateTeacherWithCredentials($input: CreateTeacherInput!) {
    createTeacherWithCredentials(input: $input) {
      teacher {
        ...TeacherBasicFields
      }
      loginId
      provisionalPassword
      passwordExpiresAt
    }
  }
  ${TEACHER_BASIC_FIELDS}
`;

export const UPDATE_TEACHER = gql`
  mutation UpdateTeacher($input: UpdateTeacherInput!) {
    updateTeacher(input: $input) {
      ...TeacherBasicFields
    }
  }
  ${TEACHER_BASIC_FIELDS}
`;

export const ARCHIVE_TEACHER = gql`
  mutation ArchiveTeacher($id: String!) {
    archiveTeacher(id: $id) {
      ...TeacherBasicFields
    }
  }
  ${TEACHER_BASIC_FIELDS}
`;

export const DELETE_TEACHER = gql`
  mutation DeleteTeacher($id: String!) {
    deleteTeacher(id: $id) {
      id
    }
  }
`;

export const ADD_TEACHER_DOCUMENTS = gql`
  mutation AddTeacherDocuments($input: CreateMultipleTeacherDocumentsInput!) {
    addTeacherDocuments(input: $input) {
      ...TeacherDocumentFields
    }
  }
  ${TEACHER_DOCUMENT_FIELDS}
`;

/** Fields of a teacher that the form fills; a field without a value is left out. */
export interface TeacherInputFields {
  firstName: string;
  lastName: string;
  postName?: string;
  gender: 'M' | 'F';
  birthDate?: string;
  birthPlace?: string;
  provinceOrigine?: string;
  phone: string;
  email?: string;
  streetNumber?: string;
  streetName?: string;
  neighborhood?: string;
  commune?: string;
  photoUrl?: string;
  category: string;
  contractType: string;
  contractStartDate?: string;
  contractEndDate?: string;
  salary?: number;
  paymentMode?: string;
  maxHoursPerWeek: number;
  speciality?: string;
  subjectIds?: string[];
}

export interface CreateTeacherInput extends TeacherInputFields {
  schoolId: string;
}

export interface UpdateTeacherInput extends TeacherInputFields {
  id: string;
}

export interface TeacherDocumentInput {
  type: string;
  name: string;
  url: string;
  fileSize: number;
  mimeType: string;
}

export interface CreateMultipleTeacherDocumentsInput {
  teacherId: string;
  documents: TeacherDocumentInput[];
}

export interface CreateTeacherWithCredentialsData {
  createTeacherWithCredentials: {
    teacher: Teacher;
    loginId: string;
    provisionalPassword: string;
    passwordExpiresAt: string;
  } | null;
}

export interface UpdateTeacherData {
  updateTeacher: Teacher | null;
}

export interface ArchiveTeacherData {
  archiveTeacher: Teacher | null;
}

export interface DeleteTeacherData {
  deleteTeacher: { id: string } | null;
}

export interface AddTeacherDocumentsData {
  addTeacherDocuments: TeacherDocument[] | null;
}
