import { gql } from '@apollo/client';
import type { DateTime, Teacher } from '../../../app/graphql/operations/sharedTypes';
import { TEACHER_BASIC_FIELDS, TEACHER_DOCUMENT_FIELDS } from '../../api/teacherFragments';
import type { TeacherDocument } from '../../model/teacher';

// The profile dialog's own operations: the teacher's stored documents and sign-in access.

export const GET_TEACHER_DOCUMENTS = gql`
  query GetTeacherDocuments($teacherId: String!) {
    teacherDocuments(teacherId: $teacherId) {
      ...TeacherDocumentFields
    }
  }
  ${TEACHER_DOCUMENT_FIELDS}
`;

export const GET_TEACHER_ACCESS_INFO = gql`
  query GetTeacherAccessInfo($teacherId: String!) {
    teacherAccessInfo(teacherId: $teacherId) {
      loginId
      passwordExpiresAt
      canRegenerate
      nextRegenerationAt
    }
  }
`;

export const REGENERATE_TEACHER_CREDENTIALS = gql`
  mutation RegenerateTeacherCredentials($teacherId: String!) {
    regenerateTeacherCredentials(teacherId: $teacherId) {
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

export interface TeacherIdVariables {
  teacherId: string;
}

export interface GetTeacherDocumentsData {
  teacherDocuments: TeacherDocument[] | null;
}

export interface TeacherAccessInfo {
  /** The permanent ten-digit sign-in identifier. */
  loginId: string | null;
  passwordExpiresAt: DateTime | null;
  canRegenerate: boolean | null;
  nextRegenerationAt: DateTime | null;
}

export interface GetTeacherAccessInfoData {
  teacherAccessInfo: TeacherAccessInfo | null;
}

export interface RegenerateTeacherCredentialsData {
  regenerateTeacherCredentials: {
    teacher: Teacher | null;
    loginId: string | null;
    /** Shown once, never kept beyond the dialog's memory. */
    provisionalPassword: string;
    passwordExpiresAt: DateTime | null;
  } | null;
}
